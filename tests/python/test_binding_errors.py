"""Engine errors become the documented Python exceptions; internal faults
become the panic exception."""
import pytest

from conftest import import_driver


@pytest.fixture(scope="module")
def t():
    try:
        return import_driver("_vmq_binding_testing")
    except ImportError as error:
        pytest.skip(f"binding test driver not built (make drivers): {error}")


ENGINE_KINDS = [
    (0, "invalid client ID 0", ValueError),
    (1, "could not parse PPTX: bad", "ParseError"),
    (2, "invalid deck state: x", "CollaborativeStateError"),
    (3, "update decode failed", "InvalidUpdateError"),
    (4, "state vector decode failed", "InvalidUpdateError"),
    (5, "slide s1 was not found", KeyError),
    (6, "shape x was not found", KeyError),
    (7, "story x was not found", KeyError),
    (8, "comment x was not found", KeyError),
    (9, "invalid comment: x", ValueError),
    (10, "index 9 is outside length 3", "RangeError"),
    (11, "text range 1..5 crosses a paragraph boundary", "RangeError"),
    (12, "invalid shape geometry: x", ValueError),
    (13, "invalid shape adjustment: x", ValueError),
    (14, "invalid text: x", ValueError),
    (15, "update observer failed: x", "PptxError"),
    (16, "JSON boundary error: x", "PptxError"),
    (17, "could not write PPTX: x", "PptxError"),
]


@pytest.mark.parametrize("kind, message, expected", ENGINE_KINDS)
def test_engine_error_kinds(t, kind, message, expected):
    cls = getattr(t, expected) if isinstance(expected, str) else expected
    with pytest.raises(cls) as raised:
        t.raise_binding_error("engine", kind, message)
    assert type(raised.value) is cls
    assert raised.value.args == (message,)


@pytest.mark.parametrize("case, payload, expected, message", [
    ("package", ("zip entry too large",), "ParseError", "zip entry too large"),
    ("proposal_not_found", ("p7",), KeyError, "no proposal p7"),
    ("proposal_invalid", ("empty",), ValueError, "invalid proposal: empty"),
    ("layout", (0, 12), "RenderError", "slide index 12 is outside the deck"),
    ("layout", (1,), "RenderError", "no font has been registered for slide text"),
    ("layout", (2, "bad face"), "RenderError", "font error: bad face"),
    ("layout", (3, "pixels"), "RenderError", "render resource limit exceeded: pixels"),
    ("export", ("invalid-options", "maxBlocks is 0"), "PptxError", "invalid-options: maxBlocks is 0"),
    ("export", (None, "plain"), "PptxError", "plain"),
    ("text", ("scale must be positive",), "PptxError", "scale must be positive"),
])
def test_other_binding_errors(t, case, payload, expected, message):
    cls = getattr(t, expected) if isinstance(expected, str) else expected
    with pytest.raises(cls) as raised:
        t.raise_binding_error(case, *payload)
    assert type(raised.value) is cls and raised.value.args == (message,)


# Every case keeps its class when its text carries bytes that are not UTF-8;
# each invalid byte shows as \xNN.
@pytest.mark.parametrize("case, payload, expected, message", [
    ("package", (b"bad zip entry: entry ppt/\xff\xfebad.xml is encrypted",), "ParseError",
     "bad zip entry: entry ppt/\\xff\\xfebad.xml is encrypted"),
    ("engine", (1, b"could not parse PPTX: \xff"), "ParseError", "could not parse PPTX: \\xff"),
    ("engine", (5, b"slide \xff was not found"), KeyError, "slide \\xff was not found"),
    ("engine", (14, b"invalid text: \xe2\x82"), ValueError, "invalid text: \\xe2\\x82"),
    ("proposal_invalid", (b"\xff",), ValueError, "invalid proposal: \\xff"),
    ("layout", (2, b"face \xff"), "RenderError", "font error: face \\xff"),
    ("export", (b"invalid-content", b"\xff"), "PptxError", "invalid-content: \\xff"),
    ("text", (b"\xc0\x80",), "PptxError", "\\xc0\\x80"),
])
def test_messages_with_bytes_that_are_not_utf8(t, case, payload, expected, message):
    cls = getattr(t, expected) if isinstance(expected, str) else expected
    with pytest.raises(cls) as raised:
        t.raise_binding_error(case, *payload)
    assert type(raised.value) is cls and raised.value.args == (message,)


def test_stale_targets_with_bytes_that_are_not_utf8(t):
    with pytest.raises(t.StaleProposalError) as raised:
        t.raise_binding_error("stale", [b"story \xff"])
    assert raised.value.targets == ["story \\xff"]
    assert str(raised.value) == 'stale proposal targets: ["story \\\\xff"]'


def test_stale_proposal_carries_targets(t):
    targets = ['story "a"', "back\\slash", "tab\there", "s1:shape:0"]
    with pytest.raises(t.StaleProposalError) as raised:
        t.raise_binding_error("stale", targets)
    assert raised.value.targets == targets
    assert str(raised.value) == (
        'stale proposal targets: ["story \\"a\\"", "back\\\\slash", "tab\\there", "s1:shape:0"]')
    assert isinstance(raised.value, t.PptxError)


def test_key_error_shows_message_quoted(t):
    with pytest.raises(KeyError) as raised:
        t.raise_binding_error("engine", 5, "slide s1 was not found")
    assert str(raised.value) == "'slide s1 was not found'"


def test_every_module_error_is_a_pptx_error(t):
    for name in ["ParseError", "RangeError", "RenderError", "InvalidUpdateError",
                 "CollaborativeStateError", "NotCollaborativeError", "StaleProposalError",
                 "ExportError"]:
        assert issubclass(getattr(t, name), t.PptxError)


def test_fault_becomes_panic_exception(t):
    panic = t.panic_type()
    with pytest.raises(BaseException) as raised:
        try:
            t.raise_fault("invariant broken")
        except Exception:  # an ordinary handler does not catch it
            pytest.fail("the panic exception was caught as an Exception")
    assert type(raised.value) is panic and str(raised.value) == "invariant broken"
    with pytest.raises(panic) as raised:
        t.raise_fault("")
    assert str(raised.value)  # a generic text when the fault has none
    with pytest.raises(panic) as raised:
        t.raise_fault(b"bad \xff")  # a fault's text need not be UTF-8
    assert str(raised.value) == "bad \\xff"


@pytest.mark.parametrize("args, kwargs, message", [
    (("c1", True, 3), {}, "Presentation.set_comment_status() takes from 1 to 2 positional "
                          "arguments but 3 were given"),
    ((), {}, "Presentation.set_comment_status() missing 1 required positional argument: "
             "'comment_id'"),
])
def test_binding_with_optional_positionals(t, args, kwargs, message):
    with pytest.raises(TypeError) as raised:
        t.probe_set_comment_status(*args, **kwargs)
    assert str(raised.value) == message


def test_binding_accepts_optional_positional(t):
    assert t.probe_set_comment_status("c1") == ("c1", None)
    assert t.probe_set_comment_status(comment_id="c1", resolved=False) == ("c1", False)


@pytest.mark.parametrize("args, kwargs, message", [
    (("s1",), {}, "Presentation.add_shape() missing 1 required positional argument: 'geometry'"),
    (("s1", "rect"), {}, "Presentation.add_shape() missing 4 required keyword arguments: "
                         "'x', 'y', 'width', and 'height'"),
    (("s1", "rect"), {"x": 1, "y": 2, "width": 3},
     "Presentation.add_shape() missing 1 required keyword argument: 'height'"),
    (("s1", "rect"), {"x": 1, "y": 2}, "Presentation.add_shape() missing 2 required keyword "
                                       "arguments: 'width' and 'height'"),
    (("s1", "rect"), {"slide": 1}, "Presentation.add_shape() got multiple values for argument "
                                   "'slide'"),
])
def test_binding_keyword_only_errors(t, args, kwargs, message):
    with pytest.raises(TypeError) as raised:
        t.probe_add_shape(*args, **kwargs)
    assert str(raised.value) == message


def test_binding_fills_keywords_in_place(t):
    assert t.probe_add_shape(geometry="ellipse", slide=0, x=1, y=2, width=3, height=4,
                             name="n") == (0, "ellipse", 1, 2, 3, 4, None, "n")


def test_parse_limit_defaults_and_overrides(t):
    defaults = t.parse_limits(None)
    assert defaults == {
        "max_xml_bytes": 134217728, "max_xml_events": 4000000,
        "max_xml_text_bytes": 134217728, "max_xml_depth": 256,
        "max_attributes_per_element": 1024, "max_attribute_bytes": 4194304,
        "max_relationships": 250000, "max_shapes": 100000, "max_paragraphs": 500000,
        "max_runs": 2000000, "max_comments": 100000,
    }
    assert t.parse_limits({}) == defaults
    changed = t.parse_limits({"max_shapes": 0, "max_runs": 2**64 - 1})
    assert changed["max_shapes"] == 0 and changed["max_runs"] == 2**64 - 1
    assert changed["max_comments"] == defaults["max_comments"]


def test_generated_client_ids(t):
    for _ in range(64):
        generated = t.generate_client_id()
        assert 1 <= generated < 2**53 and (generated % 2 == 0 or generated == 1)
    assert t.client_id_from_random(0) == 1
    assert t.client_id_from_random(1) == 1
    assert t.client_id_from_random(2**64 - 1) == 2**53 - 2
    assert t.client_id_from_random(0x0123456789ABCDEF) == 0x0123456789ABCDEF & 0x1FFFFFFFFFFFFE

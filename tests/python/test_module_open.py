"""Argument binding and checks of the open methods and module functions that
run before a package is read, and the order of the open methods' checks."""
import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT

P = m.Presentation


@pytest.mark.parametrize("call, message", [
    (lambda: P.open(b"", extra=1),
     "Presentation.open() got an unexpected keyword argument 'extra'"),
    (lambda: P.open(b"", b""),
     "Presentation.open() takes 1 positional arguments but 2 were given"),
    (lambda: P.open(),
     "Presentation.open() missing 1 required positional argument: 'data'"),
    (lambda: P.open(b"", data=b""),
     "Presentation.open() got multiple values for argument 'data'"),
    (lambda: m.export_pptx_structured_json(1, 2, 3),
     "export_pptx_structured_json() takes 2 positional arguments but 3 were given"),
    (lambda: m.render_pptx_markdown_json(),
     "render_pptx_markdown_json() missing 2 required positional arguments: 'content' and 'options'"),
])
def test_argument_binding_errors(call, message):
    with pytest.raises(TypeError) as raised:
        call()
    assert str(raised.value) == message


@pytest.mark.parametrize("call, parameter", [
    (lambda: P.open("not bytes"), "data"),
    (lambda: P.open(b"", limits=[]), "limits"),
    (lambda: P.open_path(b"/tmp/x.pptx"), "path"),
    (lambda: P.open_path(3), "path"),
    (lambda: P.open_collaborative(b"", client_id=1.0), "client_id"),
    (lambda: m.render_pptx_markdown_json(1, "{}"), "content"),
])
def test_conversion_errors_carry_the_parameter_note(call, parameter):
    with pytest.raises(TypeError) as raised:
        call()
    assert raised.value.__notes__ == [f"while processing '{parameter}'"]


def test_str_conversion_message():
    with pytest.raises(TypeError) as raised:
        m.render_pptx_markdown_json(5, "{}")
    assert str(raised.value) == "'int' object is not an instance of 'str'"
    with pytest.raises(TypeError) as raised:
        m.render_pptx_markdown_json(None, "{}")
    assert str(raised.value) == "'None' is not an instance of 'str'"


@pytest.mark.parametrize("limits, error, message", [
    ({5: 1}, TypeError, "parse limit names must be strings"),
    ({"max_Shapes": 1}, ValueError, "unknown parse limit max_Shapes"),
    ({"max_shapes": -1}, OverflowError, None),
    ({"max_shapes": 2**64}, OverflowError, None),
    ({"nope": "x"}, TypeError, None),  # the value is converted before the name is checked
    ({"max_shapes": 1, 7: 1}, TypeError, "parse limit names must be strings"),
])
def test_limits_dict_errors(limits, error, message):
    with pytest.raises(error) as raised:
        P.open(b"", limits=limits)
    if message is not None:
        assert str(raised.value) == message
    assert not getattr(raised.value, "__notes__", None)


@pytest.mark.parametrize("limits", [None, {}, {"max_shapes": 0, "max_xml_depth": 2**64 - 1}])
def test_valid_limits_reach_the_loader(limits):
    with pytest.raises(m.PptxError):
        P.open(b"", limits=limits)


def test_open_path_missing_file_raises_with_path(tmp_path):
    missing = tmp_path / "absent.pptx"
    for path in (str(missing), missing):
        with pytest.raises(FileNotFoundError) as raised:
            # The limits are read only once the file could be read.
            P.open_path(path, limits={"not_a_limit": 1})
        assert raised.value.filename == str(missing)
        assert raised.value.strerror.endswith("(os error 2)")


def test_open_path_directory_is_an_os_error(tmp_path):
    with pytest.raises(IsADirectoryError):
        P.open_path(tmp_path)


SAMPLE = REPO_ROOT / "samples" / "sample.pptx"


@pytest.mark.parametrize("client_id", [0, 9007199254740991, 2**63])
def test_open_collaborative_refuses_out_of_range_client_ids(client_id):
    # The session refuses the id once the package has been read.
    with pytest.raises(ValueError) as raised:
        P.open_collaborative(SAMPLE.read_bytes(), client_id=client_id)
    assert str(raised.value) == f"invalid client ID {client_id}"


def test_open_collaborative_reads_limits_then_the_package_before_the_client_id():
    with pytest.raises(m.ParseError) as raised:
        P.open_collaborative(b"not a zip", client_id=0)
    assert str(raised.value).startswith("PPTX container error: bad zip: ")
    with pytest.raises(ValueError) as raised:
        P.open_collaborative(SAMPLE.read_bytes(), client_id=0, limits={"bogus": 1})
    assert str(raised.value) == "unknown parse limit bogus"


def test_open_collaborative_negative_client_id_overflows_with_note():
    with pytest.raises(OverflowError) as raised:
        P.open_collaborative(b"", client_id=-1)
    assert raised.value.__notes__ == ["while processing 'client_id'"]


@pytest.mark.parametrize("client_id", [None, 1, 9007199254740990])
def test_open_collaborative_accepts_valid_client_ids(client_id):
    with pytest.raises(m.PptxError):  # the loader is the next step
        P.open_collaborative(b"", client_id=client_id)


def test_module_functions_check_their_arguments():
    with pytest.raises(TypeError):
        m.export_pptx_structured_json("not bytes", "{}")
    with pytest.raises(TypeError):
        m.export_pptx_markdown_json(b"", 1)

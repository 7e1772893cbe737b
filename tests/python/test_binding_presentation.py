"""The Presentation frame over a deck made by the binding's test driver:
slide arguments, properties, owner thread and borrow flag."""
import subprocess
import sys
import threading
from pathlib import Path

import pytest

from conftest import import_driver


@pytest.fixture(scope="module")
def t():
    try:
        return import_driver("_vmq_binding_testing")
    except ImportError as error:
        pytest.skip(f"binding test driver not built (make drivers): {error}")


def three_slides():
    return {"width_emu": 9144000, "height_emu": 5143500, "slides": [
        {"id": "s1", "name": "Intro", "layout": "/ppt/slideLayouts/slideLayout1.xml",
         "shapes": [{"id": "s1:shape:0", "stories": [
             {"id": "story:s1:shape:0:0", "paragraphs": [{"runs": [{"text": "Hello"}]}]}]}]},
        {"id": "s2"},
        {"id": "s3"},
    ]}


@pytest.fixture
def deck(t):
    return t.make_presentation(
        three_slides(), layouts=["/ppt/slideLayouts/slideLayout1.xml"],
        media=[{"path": "/ppt/media/image1.png", "content_type": "image/png", "bytes": b"xy"}],
        stories=[{"id": "st", "paragraphs": [{"runs": [{"text": "ab"}]}, {"runs": [{"text": "c"}]}]}],
        version="00000000deadbeef-0")


def test_inspection(deck):
    assert len(deck) == deck.slide_count == 3 and deck.slide_ids == ["s1", "s2", "s3"]
    assert repr(deck) == "Presentation(slides=3)"
    assert (deck.width_emu, deck.height_emu) == (9144000, 5143500)
    assert [s.id for s in deck] == ["s1", "s2", "s3"]
    first = deck[0]
    assert first.id == "s1" and first.index == 0 and first.text == "Hello"
    assert first.name == "Intro" and first.part_path is None
    assert deck.slide(0).text == first.text and deck["s3"].index == 2
    assert deck.snapshot().slides[1].id == "s2"
    assert deck.layouts == ["/ppt/slideLayouts/slideLayout1.xml"]
    [media] = deck.media()
    assert media.path == "/ppt/media/image1.png" and media.bytes == b"xy"
    story = deck.story("st")
    assert story.length == 5 and story.text == "ab\nc"
    assert deck.version() == "00000000deadbeef-0"
    assert deck.client_id == 1 and deck.is_collaborative is False and deck.is_edited is False


@pytest.mark.parametrize("key, error, message", [
    (-1, IndexError, "slide index -1 out of range for 3 slide(s)"),
    (3, IndexError, "slide index 3 out of range for 3 slide(s)"),
    (2**64, IndexError, f"slide index {2**64} out of range for 3 slide(s)"),
    ("nope", KeyError, "no slide with ID nope"),
    (True, TypeError, "slide must be an ID (str) or an index (int), not bool"),
    (False, TypeError, "slide must be an ID (str) or an index (int), not bool"),
    (1.5, TypeError, "slide must be an ID (str) or an index (int)"),
    (None, TypeError, "slide must be an ID (str) or an index (int)"),
])
def test_slide_argument_errors(t, deck, key, error, message):
    for lookup in (lambda: deck[key], lambda: deck.slide(key),
                   lambda: t.resolve_slide_for_read(["s1", "s2", "s3"], key)):
        with pytest.raises(error) as raised:
            lookup()
        assert raised.value.args == (message,)


def test_slide_argument_for_edits(t):
    ids = ["s1", "s2", "s3"]
    assert t.resolve_slide_for_edit(ids, 1) == "s2"
    assert t.resolve_slide_for_edit(ids, "not-checked-here") == "not-checked-here"
    with pytest.raises(IndexError):
        t.resolve_slide_for_edit(ids, -1)
    with pytest.raises(TypeError):
        t.resolve_slide_for_edit(ids, True)


def test_story_argument(deck):
    with pytest.raises(TypeError) as raised:
        deck.story(5)
    assert str(raised.value) == "'int' object is not an instance of 'str'"
    assert raised.value.__notes__ == ["while processing 'story_id'"]
    with pytest.raises(KeyError) as raised:
        deck.story("missing")
    assert raised.value.args == ("story missing was not found",)


def test_records_are_snapshots(deck):
    taken = deck[1]
    assert taken.index == 1
    again = deck[1]
    assert again is not taken and again.id == taken.id


def test_origin_property(deck):
    assert deck.origin == "local"
    for given, stored in [("AGENT", "agent"), ("Remote", "remote"), ("system", "system"),
                          ("local", "local")]:
        deck.origin = given
        assert deck.origin == stored
    with pytest.raises(ValueError) as raised:
        deck.origin = " Agent"
    assert str(raised.value) == "origin must be local, agent, remote, or system, not  agent"
    assert deck.origin == "local"
    with pytest.raises(TypeError) as raised:
        deck.origin = 1
    assert raised.value.__notes__ == ["while processing 'origin'"]
    with pytest.raises(AttributeError) as raised:
        del deck.origin
    assert str(raised.value) == "property has no deleter"


def test_author_property(deck):
    assert deck.author == "python"
    deck.author = "  Ann  "
    assert deck.author == "  Ann  "
    with pytest.raises(TypeError) as raised:
        deck.author = None
    assert raised.value.__notes__ == ["while processing 'author'"]
    with pytest.raises(AttributeError) as raised:
        del deck.author
    assert str(raised.value) == "property has no deleter"
    with pytest.raises(AttributeError):
        deck.slide_count = 4


def test_collaborative_flag_and_client_id(t):
    replica = t.make_presentation(three_slides(), collaborative=True, client_id=4242)
    assert replica.is_collaborative is True and replica.client_id == 4242


def test_call_from_another_thread_is_not_an_exception(t, deck):
    panic = t.panic_type()
    assert issubclass(panic, BaseException) and not issubclass(panic, Exception)
    caught = []

    def use_from_thread():
        for action in (lambda: deck.origin, lambda: deck[0], lambda: setattr(deck, "author", "x"),
                       lambda: len(deck)):
            try:
                action()
            except Exception as error:  # must not be reached
                caught.append(("exception", error))
            except BaseException as error:
                caught.append(("panic", error))

    worker = threading.Thread(target=use_from_thread)
    worker.start()
    worker.join()
    assert [kind for kind, _ in caught] == ["panic"] * 4
    assert all(type(error) is panic for _, error in caught)
    assert "is unsendable, but sent to another thread" in str(caught[0][1])
    assert "_velmarquinth_pptx::PyPresentation" in str(caught[0][1])
    # The deck is unchanged and still usable on its own thread.
    assert deck.author == "python" and deck[0].id == "s1"


def test_borrow_flag(t, deck):
    assert t.hold_borrow(deck, False, lambda: (deck.origin, len(deck))) == ("local", 3)
    with pytest.raises(RuntimeError) as raised:
        t.hold_borrow(deck, False, lambda: setattr(deck, "origin", "agent"))
    assert str(raised.value) == "Already borrowed"
    with pytest.raises(RuntimeError) as raised:
        t.hold_borrow(deck, True, lambda: deck.slide_count)
    assert str(raised.value) == "Already mutably borrowed"
    # Every borrow was given back, failures included.
    deck.origin = "agent"
    assert deck.origin == "agent"


def test_broken_deck_state_raises_collaborative_state_error(t):
    broken = t.make_presentation(three_slides(), broken_state="missing slide s2")
    with pytest.raises(t.CollaborativeStateError) as raised:
        len(broken)
    assert str(raised.value) == "invalid deck state: missing slide s2"
    with pytest.raises(t.CollaborativeStateError):
        broken[0]
    with pytest.raises(TypeError):  # a bool is refused before the deck is read
        broken[True]


def test_dropping_on_another_thread_is_reported_not_run(t):
    made = []
    worker = threading.Thread(target=lambda: made.append(t.make_presentation(three_slides())))
    worker.start()
    worker.join()
    reports = []
    previous = sys.unraisablehook
    sys.unraisablehook = lambda report: reports.append(report)
    try:
        made.clear()  # the last reference goes away on this thread, not the owner's
    finally:
        sys.unraisablehook = previous
    assert len(reports) == 1 and type(reports[0].exc_value) is RuntimeError
    assert str(reports[0].exc_value) == (
        "_velmarquinth_pptx::PyPresentation is unsendable, but is being dropped on another thread")


def test_decks_open_across_fork_and_exit(tmp_path):
    # A fork right after many loads gives a child that loads and snapshots on
    # its own, and both processes exit cleanly.
    sample = Path(__file__).resolve().parents[2] / "samples" / "sample.pptx"
    script = tmp_path / "fork_and_exit.py"
    script.write_text(
        "import os, sys\n"
        "import _velmarquinth_pptx as m\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "for _ in range(30):\n"
        "    m.Presentation.open(data).snapshot()\n"
        "pid = os.fork()\n"
        "if pid == 0:\n"
        "    for _ in range(5):\n"
        "        m.Presentation.open(data)\n"
        "    os._exit(0 if len(m.Presentation.open(data).snapshot().slides) > 0 else 3)\n"
        "_, status = os.waitpid(pid, 0)\n"
        "kept = [m.Presentation.open(data) for _ in range(3)]\n"
        "sys.exit(os.waitstatus_to_exitcode(status))\n")
    done = subprocess.run([sys.executable, str(script), str(sample)], capture_output=True, text=True, timeout=120)
    assert (done.returncode, done.stderr) == (0, "")

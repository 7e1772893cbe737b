"""The single edit methods of Presentation on the sample deck and a small
python-pptx fixture: new ids, refusals that change nothing, and the records
each edit returns."""
import math

import pytest

import _velmarquinth_pptx as m
from edit_fixtures import shapes_deck
from conftest import corpus_decks
from test_open_decks import SAMPLE, all_shapes, deck_fields

P = m.Presentation
S0, S2 = "slide:0:256", "slide:2:258"
TITLE = S0 + ":shape:0"             # a placeholder without a frame of its own
ROUNDED = S2 + ":shape:1"           # roundRect, filled and outlined
TABLE = S2 + ":shape:3"
TITLE_STORY = "story:" + TITLE + ":0"  # "Quarterly review"
BOX = dict(x=0, y=0, width=100, height=100)


@pytest.fixture(scope="module")
def sample_bytes():
    return SAMPLE.read_bytes()


@pytest.fixture
def deck(sample_bytes):
    return P.open(sample_bytes)


@pytest.fixture(scope="module")
def fixture_bytes():
    pytest.importorskip("pptx")
    return shapes_deck()


def message(excinfo):
    return excinfo.value.args[0]


def test_new_ids_take_the_shared_counter(deck):
    first = deck.add_shape(0, "rect", **BOX)
    assert (first.slide_id, first.shape_id, first.index) == (S0, "shape:1:0", 2)
    box = deck.add_text_box(0, **BOX)
    assert box.shape_id == "shape:1:1"
    story = deck.story("story:shape:1:1:0")
    assert story.length == 1 and [p.id for p in story.paragraphs] == ["para:1:2"]
    with pytest.raises(KeyError) as excinfo:
        deck.add_shape("zzz", "rect", **BOX)
    assert message(excinfo) == "slide zzz was not found"
    assert deck.add_shape(0, "ellipse", **BOX).shape_id == "shape:1:4"
    shapes = {s.id: s for s in deck.slide(0).shapes}
    assert shapes["shape:1:4"].name == "ellipse" and shapes["shape:1:1"].name == "TextBox"


# Each refusal, on a fresh deck: the exception, its message (None: any), and
# nothing changed.
REFUSALS = [
    ("add_shape", (0, "rect"), dict(x=10**15 + 1, y=0, width=1, height=1), ValueError,
     "invalid shape geometry: coordinate 1000000000000001 exceeds the safe range"),
    ("add_shape", (0, "rect"), dict(x=10**15 + 1, y=0, width=0, height=1), ValueError,
     "invalid shape geometry: coordinate 1000000000000001 exceeds the safe range"),
    ("add_shape", (0, "rect"), dict(x=0, y=0, width=0, height=1), ValueError,
     "invalid shape geometry: shape width and height must be positive"),
    ("add_shape", (0, "rect"), dict(BOX, fill="green"), ValueError,
     'invalid shape geometry: color "green" must be a six-digit hex value'),
    ("add_shape", (0, "Rect"), BOX, ValueError, "invalid shape geometry: unsupported preset geometry Rect"),
    ("add_shape", (0, "rect"), dict(x=2**63, y=0, width=1, height=1), OverflowError, None),
    ("add_shape", (True, "rect"), BOX, TypeError, "slide must be an ID (str) or an index (int), not bool"),
    ("add_shape", (4, "rect"), BOX, IndexError, "slide index 4 out of range for 4 slide(s)"),
    ("add_text_box", (0,), dict(BOX, font_size=0.5), ValueError,
     "invalid text: font size 0.5 pt is outside the 1-4000pt range"),
    ("add_text_box", (0,), dict(BOX, text="a\x01"), ValueError,
     "invalid text: character U+0001 cannot be stored in a PPTX file"),
    ("add_text_box", (0,), dict(BOX, text=None), TypeError, None),
    ("add_text_box", (0,), dict(BOX, bold=1), TypeError, None),
    ("move_shape", (0, "nope", 0, 0), {}, KeyError, "shape nope was not found"),
    ("move_shape", (0, TITLE, -(10**15) - 1, 0), {}, ValueError,
     "invalid shape geometry: coordinate -1000000000000001 exceeds the safe range"),
    ("resize_shape", (0, TITLE, 0, 5), {}, ValueError, "invalid shape geometry: shape width and height must be positive"),
    ("set_shape_rect", (0, TITLE, 0, 0, 5, -1), {}, ValueError,
     "invalid shape geometry: shape width and height must be positive"),
    ("set_shape_fill", (2, TABLE, "000000"), {}, ValueError,
     "invalid shape geometry: only preset shapes support shape styling"),
    ("set_shape_fill", ("slide:9:9", TABLE, "#12345"), {}, ValueError,
     'invalid shape geometry: color "#12345" must be a six-digit hex value'),
    ("set_shape_stroke", (2, ROUNDED), dict(width_pt=1000.5), ValueError,
     "invalid shape geometry: stroke width 1000.5pt is outside the safe range"),
    ("set_shape_stroke", (2, ROUNDED), dict(width_pt=math.nan), ValueError, None),
    ("set_shape_adjust", (2, ROUNDED, {"adj9": math.inf, "Adj1": 1}), {}, ValueError,
     'invalid shape adjustment: unrecognized guide name "Adj1"'),
    ("set_shape_adjust", (2, ROUNDED, {"Adj1": 1, "adj9": math.inf}), {}, ValueError,
     'invalid shape adjustment: unrecognized guide name "Adj1"'),
    ("set_shape_adjust", (2, ROUNDED, {f"adj{k}": 0 for k in range(1, 34)}), {}, ValueError,
     "invalid shape adjustment: at most 32 values are allowed"),
    ("set_shape_adjust", (2, ROUNDED, [("adj", 1)]), {}, TypeError, None),
    ("remove_shape", (0, S2 + ":shape:1"), {}, KeyError, f"shape {S2}:shape:1 was not found"),
    ("insert_text", (TITLE_STORY, 17, "x"), {}, m.RangeError, "index 17 is outside length 16"),
    ("insert_text", (TITLE_STORY, -1, "x"), {}, OverflowError, None),
    ("insert_text", (TITLE_STORY, 2**32, "x"), {}, OverflowError, None),
    ("insert_text", ("story:none", 0, "x"), dict(underline="Sng"), ValueError,
     'invalid text: unrecognized underline type "Sng"'),
    ("insert_text", ("story:none", 0, "x"), {}, KeyError, "story story:none was not found"),
    ("delete_text", (TITLE_STORY, 0, 17), {}, m.RangeError, "text range 0..17 crosses a paragraph boundary"),
    ("delete_text", (TITLE_STORY, 5, 3), {}, m.RangeError, "index 5 is outside length 17"),
    ("format_text", (TITLE_STORY, 0, 18), dict(bold=True), m.RangeError, "index 18 is outside length 17"),
    ("format_text", (TITLE_STORY, 0, 1), dict(color="green"), ValueError,
     'invalid text: color "green" must be a six-digit hex value'),
    ("insert_paragraph_break", ("story:none", 0), {}, KeyError, "story story:none was not found"),
    ("insert_paragraph_break", (TITLE_STORY, 17), {}, m.RangeError, "index 17 is outside length 16"),
    ("insert_slide", (5,), {}, m.RangeError, "index 5 is outside length 4"),
    ("insert_slide", (0,), dict(layout="nope"), m.CollaborativeStateError,
     "invalid deck state: unknown slide layout nope"),
    ("delete_slide", ("slide:9:9",), {}, KeyError, "slide slide:9:9 was not found"),
    ("delete_slide", (False,), {}, TypeError, "slide must be an ID (str) or an index (int), not bool"),
    ("move_slide", (0, 4), {}, m.RangeError, "index 4 is outside length 4"),
    ("move_slide", ("slide:9:9", 1), {}, KeyError, "slide slide:9:9 was not found"),
]


@pytest.mark.parametrize("name, args, kwargs, error, text", REFUSALS,
                         ids=[f"{r[0]}-{k}" for k, r in enumerate(REFUSALS)])
def test_a_refused_edit_changes_nothing(deck, name, args, kwargs, error, text):
    version, before = deck.version(), deck_fields(deck.snapshot())
    with pytest.raises(error) as excinfo:
        getattr(deck, name)(*args, **kwargs)
    if text is not None:
        assert message(excinfo) == text
    assert deck.version() == version and deck_fields(deck.snapshot()) == before
    assert deck.is_edited is False


CHANGES = [
    ("add_shape", (0, "rect"), BOX),
    ("add_text_box", (S2,), dict(BOX, text="x", bold=True)),
    ("move_shape", (0, TITLE, 1, 2), {}),
    ("resize_shape", (0, TITLE, 1, 2), {}),
    ("set_shape_rect", (0, TITLE, 1, 2, 3, 4), {}),
    ("set_shape_fill", (2, ROUNDED, "#ff8800"), {}),
    ("set_shape_stroke", (2, ROUNDED), dict(color="00ff00")),
    ("set_shape_adjust", (2, ROUNDED, {"adj": 0.25}), {}),
    ("remove_shape", (2, TABLE), {}),
    ("insert_text", (TITLE_STORY, 0, "x"), {}),
    ("delete_text", (TITLE_STORY, 0, 3), {}),
    ("format_text", (TITLE_STORY, 0, 3), dict(italic=True)),
    ("insert_paragraph_break", (TITLE_STORY, 3), {}),
    ("insert_slide", (4,), {}),
    ("delete_slide", (1,), {}),
    ("move_slide", (3, 0), {}),
]


@pytest.mark.parametrize("name, args, kwargs", CHANGES, ids=[c[0] for c in CHANGES])
def test_a_changing_edit_adds_one_to_the_version(deck, name, args, kwargs):
    token, counter = deck.version().split("-")
    before = deck_fields(deck.snapshot())
    getattr(deck, name)(*args, **kwargs)
    assert deck.version() == f"{token}-{int(counter) + 1}"
    assert deck.is_edited is True and deck_fields(deck.snapshot()) != before


def test_edits_that_change_nothing_still_count_as_accepted(deck):
    edit = deck.insert_text(TITLE_STORY, 3, "")
    assert (edit.story_id, edit.start, edit.end, edit.text) == (TITLE_STORY, 3, 3, "")
    assert deck.version().endswith("-0") and deck.is_edited is True


def test_frame_edits_report_before_and_after(deck):
    moved = deck.move_shape(2, ROUNDED, 5, 6)
    assert (moved.before.x, moved.before.y, moved.before.width, moved.before.height) == (457200, 1371600, 2743200,
                                                                                         1371600)
    assert (moved.after.x, moved.after.y, moved.after.width, moved.after.height) == (5, 6, 2743200, 1371600)
    resized = deck.resize_shape(S2, ROUNDED, 7, 8)
    assert (resized.after.x, resized.after.y, resized.after.width, resized.after.height) == (5, 6, 7, 8)
    shape = next(s for s in deck.slide(2).shapes if s.id == ROUNDED)
    assert (shape.x, shape.y, shape.width, shape.height) == (5, 6, 7, 8)


def test_a_placeholder_starts_from_the_box_python_pptx_gives_it(deck):
    pptx = pytest.importorskip("pptx")
    peer = pptx.Presentation(str(SAMPLE))
    for index, slide in enumerate(peer.slides):
        for k, shape in enumerate(slide.shapes):
            if not shape.is_placeholder:
                continue
            edit = deck.move_shape(index, f"{deck.slide_ids[index]}:shape:{k}", 1, 2)
            before = (edit.before.x, edit.before.y, edit.before.width, edit.before.height)
            assert before == (shape.left, shape.top, shape.width, shape.height), shape.name
            assert (edit.after.width, edit.after.height) == (shape.width, shape.height)


def test_fill_and_stroke_report_colours_as_the_records_do(deck):
    assert deck.slide(2).shapes[1].fill_color == "#4472C4"
    fill = deck.set_shape_fill(2, ROUNDED, "ff8800")
    assert (fill.before, fill.after) == ("#4472C4", "#FF8800")
    assert deck.slide(2).shapes[1].fill_color == "#FF8800"
    assert deck.set_shape_fill(2, ROUNDED, None).after is None
    box = deck.add_shape(2, "rect", **BOX).shape_id
    stroke = deck.set_shape_stroke(2, box, width_pt=2)
    assert stroke.before is None
    assert (stroke.after.color, stroke.after.width_pt) == ("#000000", 2.0)
    coloured = deck.set_shape_stroke(2, box, color="#00ff00")
    assert (coloured.before.color, coloured.after.color, coloured.after.width_pt) == ("#000000", "#00FF00", 2.0)
    cleared = deck.set_shape_stroke(2, box)
    assert cleared.after is None and cleared.before.color == "#00FF00"


def test_adjustments_are_fractions_and_only_the_rounded_corner_is_clamped(deck):
    adjusted = deck.set_shape_adjust(2, ROUNDED, {"adj": 0.7})
    assert adjusted.before == {"adj": 0.16667} and adjusted.after == {"adj": 0.5}
    arc = deck.add_shape(2, "arc", **BOX).shape_id
    defaults = next(s for s in deck.slide(2).shapes if s.id == arc).adjustments
    assert defaults == {"adj1": 162.0, "adj2": 0.0}
    again = deck.set_shape_adjust(2, arc, defaults)
    assert again.before == defaults and again.after == defaults


def test_text_edits_on_a_small_story(deck):
    story = "story:" + deck.add_text_box(0, **BOX, text="ab").shape_id + ":0"
    with pytest.raises(m.RangeError) as excinfo:
        deck.insert_text(story, 3, "x")
    assert message(excinfo) == "index 3 is outside length 2"
    with pytest.raises(m.RangeError) as excinfo:
        deck.delete_text(story, 0, 3)
    assert message(excinfo) == "text range 0..3 crosses a paragraph boundary"
    with pytest.raises(ValueError) as excinfo:
        deck.insert_text(story, 0, "\x01")
    assert message(excinfo) == "invalid text: character U+0001 cannot be stored in a PPTX file"
    emoji = deck.insert_text(story, 0, "\U0001F600", color="ff8800", bold=True)
    assert (emoji.start, emoji.end) == (0, 2)
    with pytest.raises(ValueError) as excinfo:
        deck.insert_text(story, 1, "x")
    assert message(excinfo) == "invalid text: range offsets must not split a surrogate pair"
    run = deck.story(story).paragraphs[0].runs[0]
    assert (run.text, run.color, run.bold) == ("\U0001F600", "#FF8800", True)
    old = deck.story(story).paragraphs[0].id
    split = deck.insert_paragraph_break(story, 0)
    assert (split.start, split.end, split.text) == (0, 1, "\n")
    paragraphs = deck.story(story).paragraphs
    assert [p.id for p in paragraphs][1] == old and paragraphs[0].id.startswith("para:1:")
    assert [p.text for p in paragraphs] == ["", "\U0001F600ab"]
    removed = deck.delete_text(story, 1, 3)
    assert removed.text == "\U0001F600" and deck.story(story).text == "\nab"
    formatted = deck.format_text(story, 0, 4, italic=True, font_size=12)
    assert formatted.text == "ab"
    runs = deck.story(story).paragraphs[1].runs
    assert [(r.italic, r.font_size) for r in runs] == [(True, 12.0)]


def test_slide_operations(deck):
    ids = deck.slide_ids
    inserted = deck.insert_slide(0, layout=deck.layouts[1])
    assert (inserted.from_index, inserted.to_index) == (None, 0)
    assert deck.slide(0).name == "Slide 5" and deck.slide(0).layout == deck.layouts[1]
    assert deck.slide_ids == [inserted.slide_id] + ids
    moved = deck.move_slide(4, 0)
    assert (moved.slide_id, moved.from_index, moved.to_index) == (ids[3], 4, 0)
    deleted = deck.delete_slide(ids[1])
    assert (deleted.from_index, deleted.to_index) == (3, None)
    assert deck.slide_ids == [ids[3], inserted.slide_id, ids[0], ids[2]]
    with pytest.raises(KeyError):
        deck.delete_slide(ids[1])


def test_the_fixture_deck_refuses_what_its_shapes_cannot_take(fixture_bytes):
    deck = P.open(fixture_bytes)
    [slide] = deck.snapshot().slides
    kinds = [(s.kind, s.geometry) for s in slide.shapes]
    assert kinds[1:] == [("shape", "custom"), ("picture", "rect"), ("group", "group")]
    title, freeform, picture, group = (s.id for s in slide.shapes)
    with pytest.raises(ValueError) as excinfo:
        deck.set_shape_fill(0, picture, "000000")
    assert message(excinfo) == "invalid shape geometry: only preset shapes support shape styling"
    with pytest.raises(ValueError) as excinfo:
        deck.set_shape_adjust(0, freeform, {"adj": 0.1})
    assert message(excinfo) == "invalid shape geometry: custom geometry does not support shape adjustments"
    member = slide.shapes[3].children[0].id
    with pytest.raises(KeyError):
        deck.move_shape(0, member, 0, 0)
    assert deck.set_shape_fill(0, freeform, "123456").after == "#123456"
    removed = deck.remove_shape(0, group)
    assert removed.index == 3
    assert [s.id for s in all_shapes(deck.slide(0).shapes)] == [title, freeform, picture]
    with pytest.raises(KeyError):
        deck.story("story:" + member + ":0")
    moved = deck.move_shape(0, title, 10, 20)
    assert moved.before.width > 0 and moved.before.height > 0


def test_text_signatures_and_docstrings():
    assert P.add_shape.__text_signature__ == "($self, slide, geometry, *, x, y, width, height, fill=None, name=None)"
    assert P.insert_text.__doc__ == "`index` is a UTF-16 offset into the story."
    assert P.set_shape_fill.__doc__ == "`None` clears the fill."
    assert P.set_shape_stroke.__doc__ == "Omitting both arguments clears the outline."
    assert "text=..." in P.add_text_box.__text_signature__
    with pytest.raises(TypeError):
        P.open(SAMPLE.read_bytes()).move_shape(0, TITLE, x=1, y=2, z=3)


def test_edits_carry_the_deck_origin(deck):
    deck.origin = "agent"
    edit = deck.add_shape(0, "rect", **BOX)
    assert edit.shape_id == "shape:1:0" and deck.is_edited is True
    deck.origin = "SYSTEM"
    assert deck.insert_slide(0).slide_id == "slide:1:1"


# Every edit once on every slide of each corpus deck: it succeeds or raises one of
# the refusals edits give, and the deck still reads.
REFUSAL_TYPES = (KeyError, ValueError, m.RangeError, m.CollaborativeStateError)


def corpus_calls(slide):
    shape = slide.shapes[0].id if slide.shapes else "shape:none"
    stories = [st for s in all_shapes(slide.shapes) for st in s.stories]
    story = stories[0].id if stories else "story:none"
    return [
        ("add_shape", (slide.id, "roundRect"), BOX), ("add_text_box", (slide.id,), dict(BOX, text="t")),
        ("move_shape", (slide.id, shape, 10, 20), {}), ("resize_shape", (slide.id, shape, 30, 40), {}),
        ("set_shape_rect", (slide.id, shape, 1, 2, 3, 4), {}), ("set_shape_fill", (slide.id, shape, "#123456"), {}),
        ("set_shape_stroke", (slide.id, shape), dict(width_pt=1.5)),
        ("set_shape_adjust", (slide.id, shape, {"adj": 0.2}), {}),
        ("insert_text", (story, 0, "x"), dict(bold=True)), ("format_text", (story, 0, 1), dict(italic=True)),
        ("insert_paragraph_break", (story, 1), {}), ("delete_text", (story, 0, 1), {}),
        ("remove_shape", (slide.id, shape), {}),
    ]


@pytest.mark.parametrize("path", corpus_decks() or [pytest.param(None, marks=pytest.mark.skip(
    reason="shared corpus not found"))], ids=lambda p: p.name if p else "none")
def test_every_edit_on_every_corpus_slide(path):
    deck = P.open_path(path)
    for slide in deck.snapshot().slides:
        for name, args, kwargs in corpus_calls(slide):
            version = deck.version()
            try:
                getattr(deck, name)(*args, **kwargs)
            except REFUSAL_TYPES:
                assert deck.version() == version, name
    count = len(deck)
    inserted = deck.insert_slide(count, layout=deck.layouts[0] if deck.layouts else None).slide_id
    assert deck.move_slide(inserted, 0).from_index == count
    if count:
        deck.delete_slide(count)
    snapshot = deck.snapshot()
    assert [s.id for s in snapshot.slides] == deck.slide_ids and snapshot.slides[0].id == inserted
    assert len(snapshot.slides) == max(count, 1)

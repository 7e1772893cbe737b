"""Text layout through render_slide: small decks built for each case, laid
out against open faces (found with fc-list; a case skips without its face)
or the project's test faces. Floats within 1e-3."""
import math
import subprocess
from pathlib import Path

import pytest

import scene_decks as d

import _velmarquinth_pptx as vmq

FACES = Path(__file__).resolve().parents[2] / "src" / "text" / "test" / "faces"
TEST_SANS = (FACES / "test_sans.ttf").read_bytes()
INCH = 914400
PX = 9525  # EMU per pixel


def system_face(family, style):
    out = subprocess.run(["fc-list", "--format", "%{file}\n", f":family={family}:style={style}"],
                         capture_output=True, text=True).stdout.split()
    if not out:
        pytest.skip(f"{family} {style} not installed")
    return Path(out[0]).read_bytes()


def close(a, b):
    return math.isclose(a, b, abs_tol=1e-3)


def body(paragraphs, body_pr='<a:bodyPr lIns="0" tIns="0" rIns="0" bIns="0"/>', lst=""):
    return f'<p:txBody>{body_pr}<a:lstStyle>{lst}</a:lstStyle>{paragraphs}</p:txBody>'


def para(runs, ppr=""):
    return f"<a:p>{ppr}{runs}</a:p>"


def run(text, rpr="", inner=""):
    return f'<a:r><a:rPr lang="en-US" {rpr}>{inner}</a:rPr><a:t>{text}</a:t></a:r>'


def text_box(paragraphs, cx=100 * PX, cy=100 * PX, body_pr='<a:bodyPr lIns="0" tIns="0" rIns="0" bIns="0"/>',
             shape_id=2, x=0, y=0):
    return d.sp(shape_id, "Text", x=x, y=y, cx=cx, cy=cy, geometry="rect",
                nvpr="", txbody=body(paragraphs, body_pr))


def boxes(deck, index=0):
    return [p for p in deck.render_slide(index).to_dict()["primitives"] if p["kind"] == "textBox"]


def deck_with(shapes, faces, **kwargs):
    deck = vmq.Presentation.open(d.build_deck([{"shapes": shapes}], **kwargs))
    for family, data in faces:
        deck.register_font(family, data)
    return deck


def line_spans(box):
    return [(line["start"], line["end"]) for line in box["lines"]]


@pytest.mark.parametrize("text, spans", [("aaaa bbbb", [(0, 5), (5, 9)]), ("abc-123", [(0, 4), (4, 7)])])
def test_monospaced_lines(text, spans):
    mono = system_face("DejaVu Sans Mono", "Book")
    deck = deck_with(text_box(para(run(text, 'sz="1800"') + '<a:endParaRPr sz="1800"/>')),
                     [("DejaVu Sans Mono", mono)])
    [box] = boxes(deck)
    assert line_spans(box) == spans
    assert all(close(line["height"], 28.8) for line in box["lines"])


def test_a_family_without_a_face_is_set_in_the_default_one():
    sans = system_face("DejaVu Sans", "Book")
    deck = deck_with(text_box(para(run("Hello", 'sz="1800"', '<a:latin typeface="Calibri"/>'))),
                     [("DejaVu Sans", sans)])
    [box] = boxes(deck)
    [glyph_run] = box["lines"][0]["runs"]
    assert glyph_run["fontFamily"] == "Calibri"
    assert glyph_run["fontId"] == 0


def test_vertical_text_turns_the_box():
    deck = deck_with(text_box(para(run("a")), cx=200 * PX, cy=100 * PX,
                              body_pr='<a:bodyPr vert="vert" lIns="0" tIns="0" rIns="0" bIns="0"/>'),
                     [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    assert [box["x"], box["y"], box["w"], box["h"]] == [50, -50, 100, 200]
    assert box["transform"] == {"rotationDeg": 90}


@pytest.mark.parametrize("overflow_attr, overflow, negative", [("", True, True), (' vertOverflow="clip"', False, False)])
def test_tall_text_anchored_at_the_bottom(overflow_attr, overflow, negative):
    paragraphs = para(run("a", 'sz="4000"')) * 4
    deck = deck_with(text_box(paragraphs, cy=60 * PX,
                              body_pr=f'<a:bodyPr anchor="b"{overflow_attr} lIns="0" tIns="0" rIns="0" bIns="0"/>'),
                     [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    assert box.get("overflow", False) is overflow
    assert (box["lines"][0]["y"] < 0) is negative
    assert box["anchor"] == "bottom"


def test_autofit_scale_reports_the_rounded_size():
    deck = deck_with(text_box(para(run("a", 'sz="1300"')),
                              body_pr='<a:bodyPr lIns="0" tIns="0" rIns="0" bIns="0"><a:normAutofit fontScale="50000"/></a:bodyPr>'),
                     [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    assert box["paragraphs"][0]["runs"][0]["fontSizePt"] == 7


def test_all_capitals_and_the_next_run():
    deck = deck_with(text_box(para(run("straße", 'cap="all"') + run("x"))), [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    runs = box["paragraphs"][0]["runs"]
    assert [r["text"] for r in runs] == ["STRASSE", "x"]
    glyph_runs = box["lines"][0]["runs"]
    assert glyph_runs[-1]["start"] == 6 and glyph_runs[-1]["text"].endswith("x")


def test_numbered_paragraphs_put_their_numbers_at_their_starts():
    ppr = '<a:pPr marL="342900" indent="-342900"><a:buAutoNum type="arabicPeriod"/></a:pPr>'
    deck = deck_with(text_box(para(run("a"), ppr) + para(run("b"), ppr) + para(run("c"), ppr), cx=300 * PX),
                     [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    bullets = [line["runs"][0] for line in box["lines"]]
    assert [(b["text"], b["start"], b["end"]) for b in bullets] == [("1.", 0, 0), ("2.", 2, 2), ("3.", 4, 4)]


def test_wingdings_bullet_and_hanging_indent():
    ppr = ('<a:pPr marL="457200" indent="-457200"><a:buFont typeface="Wingdings"/>'
           '<a:buChar char="l"/></a:pPr>')
    deck = deck_with(text_box(para(run("text"), ppr), cx=300 * PX, x=10 * PX), [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    bullet, text = box["lines"][0]["runs"]
    assert bullet["text"] == "\u25cf"
    assert close(bullet["x"], 10)  # the text area's left edge
    assert close(text["x"], 10 + 48)


def test_master_slide_number_field_counts_from_the_first_slide_number():
    field = ('<a:fld id="{00000000-0000-0000-0000-000000000001}" type="slidenum"><a:rPr lang="en-US"/>'
             '<a:t>&lt;#&gt;</a:t></a:fld>')
    master = d.sp(9, "Number", cx=100 * PX, cy=40 * PX, txbody=body(f"<a:p>{field}</a:p>"))
    deck = vmq.Presentation.open(d.build_deck([{"shapes": ""}] * 3, master_shapes=master, first_slide_num=5))
    deck.register_font("Test Sans", TEST_SANS)
    shown = [boxes(deck, i)[0]["paragraphs"][0]["runs"][0]["text"] for i in range(3)]
    assert shown == ["5", "6", "7"]


def test_hebrew_in_a_right_to_left_line_is_mirrored_with_its_caret_stops():
    deck = deck_with(text_box(para(run("\u05d0\u05d1"), '<a:pPr rtl="1"/>'), cx=100 * PX),
                     [("Test Sans", TEST_SANS)])
    [box] = boxes(deck)
    line = box["lines"][0]
    [glyph_run] = line["runs"]
    right = line["x"] + line["width"]
    # The first character sits at the right end, and so does the caret at the line start.
    first_glyph = [g for g in glyph_run["glyphs"] if g["cluster"] == 0][0]
    assert close(first_glyph["x"] + first_glyph["advance"], right)
    stops = {stop["position"]: stop["x"] for stop in line["caretStops"]}
    assert close(stops[0], right) and close(stops[2], line["x"])


def test_text_without_a_face_fails_the_render():
    deck = vmq.Presentation.open(d.build_deck([{"shapes": text_box(para(run("a")))}]))
    with pytest.raises(vmq.RenderError) as raised:
        deck.render_slide(0)
    assert str(raised.value) == "no font has been registered for slide text"


def test_a_repeat_render_after_a_registration_is_the_same():
    deck = deck_with(text_box(para(run("some words to wrap here")) * 3), [("Test Sans", TEST_SANS)])
    first = deck.render_slide(0).json
    assert deck.render_slide(0).json == first
    deck.register_font("Unrelated", TEST_SANS)
    assert deck.render_slide(0).json == first


def test_more_paragraphs_than_a_frame_holds():
    deck = deck_with(text_box(para(run("a")) * 20001), [("Test Sans", TEST_SANS)])
    with pytest.raises(vmq.RenderError) as raised:
        deck.render_slide(0)
    assert str(raised.value) == "render resource limit exceeded: more than 20000 text paragraphs"

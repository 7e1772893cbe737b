"""Saving shape and text edits: the slide XML the writer patches, and what
python-pptx and our own reopen read of it."""
import io
import re

import pytest

import _velmarquinth_pptx as m
from conftest import corpus_decks
from save_support import EDIT_MIX_NOTES, edit_mix, read_entry

pptx = pytest.importorskip("pptx")
from pptx.dml.color import RGBColor  # noqa: E402
from pptx.enum.dml import MSO_THEME_COLOR  # noqa: E402
from pptx.enum.shapes import MSO_SHAPE  # noqa: E402
from pptx.util import Emu, Inches, Pt  # noqa: E402

P = m.Presentation
SLIDE1 = "ppt/slides/slide1.xml"


def saved_bytes(prs):
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def slide_xml(data, name=SLIDE1):
    return read_entry(data, name).decode()


def shape_ids(deck, slide=0):
    return [shape.id for shape in deck.snapshot().slides[slide].shapes]


def styled_deck():
    """One blank slide: a rectangle filled with a theme colour whose line has
    a colour, a dash and an arrow head; a rounded rectangle; a text box whose
    run has a theme colour."""
    prs = pptx.Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    rect = slide.shapes.add_shape(MSO_SHAPE.RECTANGLE, Inches(1), Inches(1), Inches(2), Inches(1))
    rect.fill.solid()
    rect.fill.fore_color.theme_color = MSO_THEME_COLOR.ACCENT_1
    rect.line.color.rgb = RGBColor(0x11, 0x22, 0x33)
    rect.line.width = Pt(1)
    rect.line.dash_style = 4  # dash
    ln = rect.line._get_or_add_ln()
    ln.append(ln.makeelement("{http://schemas.openxmlformats.org/drawingml/2006/main}tailEnd", {"type": "triangle"}))
    slide.shapes.add_shape(MSO_SHAPE.ROUNDED_RECTANGLE, Inches(4), Inches(1), Inches(2), Inches(1))
    box = slide.shapes.add_textbox(Inches(1), Inches(3), Inches(3), Inches(1))
    run = box.text_frame.paragraphs[0].add_run()
    run.text = "Hello"
    run.font.color.theme_color = MSO_THEME_COLOR.ACCENT_2
    return saved_bytes(prs)


def test_a_fill_replaces_the_theme_colour_in_place():
    deck = P.open(styled_deck())
    rect = shape_ids(deck)[0]
    deck.set_shape_fill(0, rect, "ff0000")
    xml = slide_xml(deck.save())
    assert '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:ln' in xml
    assert "accent1" not in xml.split("<p:spPr>")[1].split("</p:spPr>")[0]


def test_a_stroke_width_changes_only_the_width():
    data = styled_deck()
    line = re.search(r"<a:ln .*?</a:ln>", slide_xml(data)).group(0)
    deck = P.open(data)
    deck.set_shape_stroke(0, shape_ids(deck)[0], width_pt=2)
    saved = slide_xml(deck.save())
    assert re.sub(r'w="\d+"', 'w="25400"', line) in saved
    assert "prstDash" in line and "tailEnd" in line


def test_removing_a_stroke_switches_the_line_off():
    deck = P.open(styled_deck())
    rect = shape_ids(deck)[0]
    deck.set_shape_stroke(0, rect)
    saved = deck.save()
    assert "<a:ln><a:noFill/></a:ln>" in slide_xml(saved)
    assert deck.snapshot().slides[0].shapes[0].outline_color is None
    assert P.open(saved).snapshot().slides[0].shapes[0].outline_color is None


def test_an_adjustment_is_written_as_a_guide():
    deck = P.open(styled_deck())
    deck.set_shape_adjust(0, shape_ids(deck)[1], {"adj": 0.25})
    saved = deck.save()
    assert '<a:prstGeom prst="roundRect"><a:avLst><a:gd fmla="val 25000" name="adj"/></a:avLst>' in slide_xml(saved)
    shape = pptx.Presentation(io.BytesIO(saved)).slides[0].shapes[1]
    assert shape.adjustments[0] == pytest.approx(0.25)


def test_typing_keeps_the_theme_colour_of_the_run():
    deck = P.open(styled_deck())
    story = deck.snapshot().slides[0].shapes[2].stories[0].id
    deck.insert_text(story, 5, " world")
    saved = deck.save()
    xml = slide_xml(saved)
    assert '<a:schemeClr val="accent2"/>' in xml and "srgbClr" not in xml.split("<p:txBody>")[1]
    assert pptx.Presentation(io.BytesIO(saved)).slides[0].shapes[2].text_frame.text == "Hello world"


def ids_1_2_7_deck():
    """A slide whose shapes have the ids 2 and 7 (the tree itself 1) and whose
    shape tree ends in an extension list."""
    prs = pptx.Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    slide.shapes.add_shape(MSO_SHAPE.RECTANGLE, 0, 0, Inches(1), Inches(1))
    seventh = slide.shapes.add_shape(MSO_SHAPE.OVAL, 0, 0, Inches(1), Inches(1))
    seventh._element.nvSpPr.cNvPr.set("id", "7")
    tree = slide.shapes._spTree
    tree.append(tree.makeelement("{http://schemas.openxmlformats.org/presentationml/2006/main}extLst", {}))
    return saved_bytes(prs)


def test_a_new_shape_takes_the_next_id_and_goes_before_the_extension_list():
    deck = P.open(ids_1_2_7_deck())
    deck.add_shape(0, "roundRect", x=12700, y=25400, width=914400, height=457200, name="New")
    saved = deck.save()
    xml = slide_xml(saved)
    new = re.search(r'<p:sp><p:nvSpPr><p:cNvPr id="8" name="New"/>.*?</p:sp>', xml).group(0)
    assert '<a:gd fmla="val 16667" name="adj"/>' in new
    assert xml.index(new) < xml.index("<p:extLst/>")
    shapes = pptx.Presentation(io.BytesIO(saved)).slides[0].shapes
    assert [(s.shape_id, s.name) for s in shapes][-1] == (8, "New")
    assert (shapes[-1].left, shapes[-1].top, shapes[-1].width, shapes[-1].height) == (12700, 25400, 914400, 457200)


def test_a_new_text_box_reads_back_with_its_run_formatting():
    deck = P.open(ids_1_2_7_deck())
    deck.add_text_box(0, x=0, y=0, width=914400, height=457200, text="Hello", bold=True, font_size=18)
    saved = deck.save()
    box = pptx.Presentation(io.BytesIO(saved)).slides[0].shapes[-1]
    run = box.text_frame.paragraphs[0].runs[0]
    assert (box.text_frame.text, run.font.bold, run.font.size) == ("Hello", True, Pt(18))
    assert P.open(saved).snapshot().slides[0].shapes[-1].stories[0].text == "Hello"


def test_removing_a_shape_drops_its_element():
    deck = P.open(ids_1_2_7_deck())
    deck.remove_shape(0, shape_ids(deck)[0])
    saved = deck.save()
    assert [s.shape_id for s in pptx.Presentation(io.BytesIO(saved)).slides[0].shapes] == [7]


def placeholder_deck():
    prs = pptx.Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[1])
    slide.shapes.title.text = "Title"
    table = slide.shapes.add_table(2, 3, Inches(1), Inches(4), Inches(6), Inches(1)).table
    for r in range(2):
        for c in range(3):
            table.cell(r, c).text = f"{r}{c}"
    return saved_bytes(prs)


def test_a_moved_placeholder_without_a_transform_gains_a_whole_one():
    data = placeholder_deck()
    assert "<a:xfrm" not in slide_xml(data).split("</p:sp>")[0]
    layout_title = pptx.Presentation(io.BytesIO(data)).slide_layouts[1].placeholders[0]
    deck = P.open(data)
    title = shape_ids(deck)[0]
    deck.move_shape(0, title, 100000, 200000)
    saved = deck.save()
    title_xml = slide_xml(saved).split("</p:sp>")[0]
    assert (f'<a:xfrm><a:off x="100000" y="200000"/><a:ext cx="{layout_title.width}" '
            f'cy="{layout_title.height}"/></a:xfrm>') in title_xml
    shape = pptx.Presentation(io.BytesIO(saved)).slides[0].shapes[0]
    assert (shape.left, shape.top, shape.width) == (Emu(100000), Emu(200000), layout_title.width)


def test_typing_in_a_table_cell_changes_only_that_cell():
    data = placeholder_deck()
    deck = P.open(data)
    frame = deck.snapshot().slides[0].shapes[2]
    story = next(s.id for s in frame.stories if s.id.endswith(":table:1:2"))
    deck.insert_text(story, 2, "!")
    saved = deck.save()
    before = re.findall(r"<a:tc>.*?</a:tc>", slide_xml(data))
    after = re.findall(r"<a:tc>.*?</a:tc>", slide_xml(saved))
    assert len(before) == len(after) == 6
    assert [i for i in range(6) if before[i] != after[i]] == [5]
    table = pptx.Presentation(io.BytesIO(saved)).slides[0].shapes[2].table
    assert table.cell(1, 2).text == "12!" and table.cell(0, 0).text == "00"


def shape_view(snapshot):
    """Per slide: each top-level shape's name, kind, box and story texts."""
    return [
        [(s.name, s.kind, s.x, s.y, s.width, s.height, tuple(story.text for story in s.stories)) for s in slide.shapes]
        for slide in snapshot.slides
    ]


@pytest.mark.parametrize("deck_path", corpus_decks(), ids=lambda path: path.name)
def test_corpus_decks_save_an_edit_mix(deck_path):
    data = deck_path.read_bytes()
    try:
        deck = P.open(data)
    except m.PptxError:
        pytest.skip("the loader refuses this deck")
    if deck.slide_count == 0:
        pytest.skip("no slides")
    edit_mix(deck)
    saved = deck.save()
    reopened = P.open(saved)
    assert shape_view(reopened.snapshot()) == shape_view(deck.snapshot())
    assert [c.text for c in reopened.comments()] == [c.text for c in deck.comments()]
    try:
        prs = pptx.Presentation(io.BytesIO(data))
        len(prs.slides)
    except Exception:  # python-pptx reads less than every deck
        return
    prs = pptx.Presentation(io.BytesIO(saved))
    assert len(prs.slides) == reopened.slide_count
    first = reopened.snapshot().slides[0]
    assert [shape.name for shape in prs.slides[0].shapes] == [shape.name for shape in first.shapes]
    texts = [s.text_frame.text for s in prs.slides[0].shapes if s.has_text_frame]
    assert "Box" in texts
    assert prs.slides[0].notes_slide.notes_text_frame.text == EDIT_MIX_NOTES

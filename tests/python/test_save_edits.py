"""Saving decks after slide operations: what the written package holds, and
what independent readers make of it."""
import re

import pytest

import _velmarquinth_pptx as m
from conftest import corpus_decks
from save_support import (
    entry_names,
    ids_256_257_300,
    linked_deck,
    patch_package,
    python_pptx_deck,
    python_pptx_view,
    raw_entries,
    read_entry,
    rich_deck,
    text_of,
    with_relationship,
)

P = m.Presentation
DECLARATION = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'


def raw_by_name(data):
    return {entry[0]: entry for entry in raw_entries(data)}


def slide_id_entries(data):
    return re.findall(r"<p:sldId [^>]*/>", text_of(data, "ppt/presentation.xml"))


def test_move_reorders_the_source_slide_id_elements_and_copies_slides_raw():
    source = python_pptx_deck(3)
    deck = P.open(source)
    deck.move_slide(2, 0)
    saved = deck.save()
    before = slide_id_entries(source)
    assert slide_id_entries(saved) == [before[2], before[0], before[1]]
    for part in ("ppt/presentation.xml", "ppt/_rels/presentation.xml.rels", "[Content_Types].xml"):
        assert read_entry(saved, part).startswith(DECLARATION), part
    raw_before, raw_after = raw_by_name(source), raw_by_name(saved)
    for name in entry_names(source):
        if name.startswith("ppt/slides/") or name.startswith("ppt/slideLayouts/") or name.startswith("ppt/theme/"):
            assert raw_after[name] == raw_before[name], name
    assert entry_names(saved) == entry_names(source)
    assert [title for title, _ in [s[0] for s in python_pptx_view(saved)]] == ["Title 1"] * 3
    assert [s[0][1] for s in python_pptx_view(saved)] == ["Slide title 3", "Slide title 1", "Slide title 2"]


def test_deleting_a_slide_takes_what_only_it_reaches():
    source = rich_deck()
    deck = P.open(source)
    deck.delete_slide(1)
    saved = deck.save()
    names = entry_names(saved)
    for gone in (
        "ppt/slides/slide2.xml",
        "ppt/slides/_rels/slide2.xml.rels",
        "ppt/notesSlides/notesSlide1.xml",
        "ppt/notesSlides/_rels/notesSlide1.xml.rels",
        "ppt/comments/comment2.xml",
        "ppt/media/image1.png",
    ):
        assert gone not in names, gone
    assert "ppt/media/image2.png" in names  # shared with the third slide
    types = text_of(saved, "[Content_Types].xml")
    for gone in ("/ppt/slides/slide2.xml", "/ppt/notesSlides/notesSlide1.xml", "/ppt/comments/comment2.xml"):
        assert gone not in types, gone
    removed_id = re.findall(r'r:id="(rId\d+)"', " ".join(slide_id_entries(source)))[1]
    assert f'Id="{removed_id}"' not in text_of(saved, "ppt/_rels/presentation.xml.rels")
    presentation = text_of(saved, "ppt/presentation.xml")
    kept_id = re.findall(r'r:id="(rId\d+)"', " ".join(slide_id_entries(source)))[2]
    assert f'<p:custShow id="0" name="Show"><p:sldLst><p:sld r:id="{kept_id}"/></p:sldLst></p:custShow>' in presentation
    view = python_pptx_view(saved)
    assert [slide[0][1] for slide in view] == ["Slide title 1", "Slide title 3"]
    assert len(P.open(saved).snapshot().slides) == 2


def test_an_inserted_slide_takes_fresh_names_and_ids():
    deck = P.open(ids_256_257_300())
    deck.delete_slide(2)
    deck.insert_slide(2)
    saved = deck.save()
    slide = text_of(saved, "ppt/slides/slide5.xml")
    assert '<p:cSld name="Slide 3">' in slide
    assert '<p:cNvPr id="1" name=""/>' in slide
    assert re.findall(r'<p:sldId id="(\d+)"', text_of(saved, "ppt/presentation.xml")) == ["256", "257", "301"]
    rels = text_of(saved, "ppt/slides/_rels/slide5.xml.rels")
    assert re.search(r'<Relationship Id="rId1" Target="\.\./slideLayouts/slideLayout1\.xml" Type="[^"]*/slideLayout"/>', rels)
    assert 'PartName="/ppt/slides/slide5.xml"' in text_of(saved, "[Content_Types].xml")
    assert not any("notesSlide" in name for name in entry_names(saved) if name not in entry_names(ids_256_257_300()))
    assert "ppt/slides/slide3.xml" not in entry_names(saved)
    assert [s[0][1] if s else None for s in python_pptx_view(saved)] == ["Slide title 1", "Slide title 2", None]


def test_no_slide_id_is_left_above_the_largest():
    source = python_pptx_deck(1)
    presentation = text_of(source, "ppt/presentation.xml").replace('id="256"', 'id="2147483647"')
    deck = P.open(patch_package(source, {"ppt/presentation.xml": presentation}))
    deck.insert_slide(1)
    with pytest.raises(m.PptxError) as raised:
        deck.save()
    assert str(raised.value) == (
        "could not write PPTX: could not write ppt/presentation.xml: the slide id space is exhausted"
    )
    assert deck.is_edited


def test_deleting_a_slide_that_names_the_packaging_parts_leaves_them():
    source = python_pptx_deck(2)
    rels = text_of(source, "ppt/slides/_rels/slide2.xml.rels")
    rels = with_relationship(rels, "rId50", "custom", "../../[Content_Types].xml")
    rels = with_relationship(rels, "rId51", "custom", "../presentation.xml")
    deck = P.open(patch_package(source, {"ppt/slides/_rels/slide2.xml.rels": rels}))
    deck.delete_slide(1)
    saved = deck.save()
    assert "[Content_Types].xml" in entry_names(saved)
    assert "ppt/presentation.xml" in entry_names(saved)
    assert len(P.open(saved).snapshot().slides) == 1


def test_a_jump_link_to_a_deleted_slide_loses_its_action_and_keeps_its_text():
    source = linked_deck()
    assert "hlinksldjump" in text_of(source, "ppt/slides/slide1.xml")
    assert "slide2.xml" in text_of(source, "ppt/slides/_rels/slide1.xml.rels")
    deck = P.open(source)
    deck.delete_slide(1)
    saved = deck.save()
    slide = text_of(saved, "ppt/slides/slide1.xml")
    assert "hlinkClick" not in slide
    assert "<a:t>Box 1</a:t>" in slide
    assert "slide2.xml" not in text_of(saved, "ppt/slides/_rels/slide1.xml.rels")
    assert python_pptx_view(saved) == [[("TextBox 1", "Box 1")], [("TextBox 1", "Box 3")]]


EDITS = {
    "last slide first": (lambda deck: deck.move_slide(deck.slide_count - 1, 0), lambda view: view[-1:] + view[:-1]),
    "delete slide 2": (lambda deck: deck.delete_slide(1), lambda view: view[:1] + view[2:]),
    "insert at 1": (lambda deck: deck.insert_slide(1), lambda view: view[:1] + [[]] + view[1:]),
}


def comparable(snapshot):
    """What a reopened deck must show of an edited one, ids aside."""
    return [
        (slide.name, [(shape.name, shape.kind, tuple(story.text for story in shape.stories)) for shape in slide.shapes])
        for slide in snapshot.slides
    ]


@pytest.mark.parametrize("deck_path", corpus_decks(), ids=lambda path: path.name)
def test_corpus_decks_reopen_as_edited(deck_path):
    data = deck_path.read_bytes()
    try:
        P.open(data)
    except m.PptxError:
        pytest.skip("the loader refuses this deck")
    try:
        source_view = python_pptx_view(data)
    except Exception:  # python-pptx reads less than every deck
        source_view = None
    for name, (edit, edit_view) in EDITS.items():
        deck = P.open(data)
        if deck.slide_count < (1 if name == "insert at 1" else 2):
            continue
        edit(deck)
        saved = deck.save()
        reopened = P.open(saved).snapshot()
        assert comparable(reopened) == comparable(deck.snapshot()), name
        if source_view is None:
            continue
        view = python_pptx_view(saved)
        assert view == edit_view(source_view), name
        assert [[shape_name for shape_name, _ in slide] for slide in view] == [
            [shape.name for shape in slide.shapes] for slide in reopened.slides
        ], name

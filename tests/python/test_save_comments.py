"""Saving comments and speaker notes: the comment, author and notes parts the
writer creates or patches, and what our reopen and python-pptx read of them."""
import io
import re
from pathlib import Path

import pytest

import _velmarquinth_pptx as m
from conftest import CORPUS
from save_support import entry_names, python_pptx_deck, read_entry

P = m.Presentation
CREATED = "2024-05-01T10:00:00.000"


def text(data, name):
    return read_entry(data, name).decode()


def add_ana(deck, slide=2, note="Looks good"):
    return deck.add_comment(slide, note, author="Ana", initials="AB", created=CREATED, x=1587500, y=3175000)


def test_a_first_legacy_comment_gets_its_part_and_author():
    deck = P.open(python_pptx_deck(3))
    add_ana(deck)
    saved = deck.save()
    part = text(saved, "ppt/comments/comment3.xml")
    assert '<p:pos x="1000" y="2000"/>' in part and "<p:text>Looks good</p:text>" in part
    authors = text(saved, "ppt/commentAuthors.xml")
    assert '<p:cmAuthor clrIdx="0" id="0" initials="AB" lastIdx="1" name="Ana"/>' in authors
    types = text(saved, "[Content_Types].xml")
    assert 'PartName="/ppt/comments/comment3.xml"' in types and 'PartName="/ppt/commentAuthors.xml"' in types
    (comment,) = P.open(saved).comments()
    assert (comment.text, comment.author, comment.initials, comment.x, comment.y) == (
        "Looks good", "Ana", "AB", 1587500, 3175000)


def test_a_new_author_does_not_take_an_id_the_authors_part_already_gives():
    deck_path = Path(CORPUS) / "KEY02.pptx"
    if not deck_path.exists():
        pytest.skip("KEY02.pptx is not in the shared corpus")
    data = deck_path.read_bytes()
    deck = P.open(data)
    add_ana(deck, slide=0)
    saved = deck.save()
    authors = text(saved, "ppt/commentAuthors.xml")
    assert re.search(r'<p:cmAuthor [^>]*id="3"[^>]*name="Ana"', authors)
    assert authors.startswith(text(data, "ppt/commentAuthors.xml").split("</p:cmAuthorLst>")[0])
    (comment,) = P.open(saved).comments()
    assert (comment.author, comment.initials) == ("Ana", "AB")


def test_removing_comments_takes_their_spans_then_their_part():
    deck = P.open(python_pptx_deck(3))
    add_ana(deck, note="first")
    add_ana(deck, note="second")
    two = deck.save()
    before = text(two, "ppt/comments/comment3.xml")
    deck = P.open(two)
    first, second = deck.comments()
    deck.remove_comment(first.id)
    one = deck.save()
    after = text(one, "ppt/comments/comment3.xml")
    span = re.search(r"<p:cm [^>]*>.*?</p:cm>", before).group(0)
    assert "first" in span and after == before.replace(span, "", 1)
    deck = P.open(one)
    deck.remove_comment(deck.comments()[0].id)
    none = deck.save()
    assert "ppt/comments/comment3.xml" not in entry_names(none)
    assert "comment3.xml" not in text(none, "[Content_Types].xml")
    assert "comments" not in text(none, "ppt/slides/_rels/slide3.xml.rels")
    assert "ppt/commentAuthors.xml" not in entry_names(none)
    assert P.open(none).comments() == []


def test_an_unchanged_comment_part_comes_back_byte_for_byte():
    deck = P.open(python_pptx_deck(3))
    add_ana(deck, slide=0)
    add_ana(deck, slide=1)
    once = deck.save()
    deck = P.open(once)
    deck.remove_comment([c for c in deck.comments() if c.slide_id == deck.slide_ids[1]][0].id)
    twice = deck.save()
    assert read_entry(twice, "ppt/comments/comment1.xml") == read_entry(once, "ppt/comments/comment1.xml")
    assert read_entry(twice, "ppt/commentAuthors.xml") == read_entry(once, "ppt/commentAuthors.xml")


def test_modern_threads_and_status_are_written_and_spliced():
    deck = P.open(python_pptx_deck(2))
    deck.set_comment_flavor("modern")
    top = add_ana(deck, slide=1).comment_id
    deck.reply_to_comment(top, "Agreed", author="Bo", initials="B", created=CREATED)
    saved = deck.save()
    names = entry_names(saved)
    (part,) = [n for n in names if n.startswith("ppt/comments/modernComment")]
    xml = text(saved, part)
    assert xml.index("<p188:replyLst>") < xml.index("<p188:txBody>", xml.index("</p188:replyLst>"))
    authors = text(saved, "ppt/authors.xml")
    assert authors.count('providerId="" userId=""') == 2
    reopened = P.open(saved)
    assert [(c.text, c.parent_id is None) for c in reopened.comments()] == [("Looks good", True), ("Agreed", False)]
    reopened.set_comment_status(reopened.comments()[0].id)
    resolved = reopened.save()
    changed = text(resolved, part)
    assert changed.count('status="resolved"') == 1
    assert changed.replace(' status="resolved"', "", 1) == xml
    assert P.open(resolved).comments()[0].resolved is True


def test_switching_the_comment_flavour_drops_the_other_parts():
    deck = P.open(python_pptx_deck(2))
    add_ana(deck, slide=0)
    legacy = deck.save()
    deck = P.open(legacy)
    deck.remove_comment(deck.comments()[0].id)
    deck.set_comment_flavor("modern")
    add_ana(deck, slide=0)
    modern = deck.save()
    names = entry_names(modern)
    assert "ppt/comments/comment1.xml" not in names and "ppt/commentAuthors.xml" not in names
    assert "ppt/authors.xml" in names and any(n.startswith("ppt/comments/modernComment") for n in names)
    assert "commentAuthors" not in text(modern, "ppt/_rels/presentation.xml.rels")
    assert "officeDocument/2006/relationships/comments" not in text(modern, "ppt/slides/_rels/slide1.xml.rels")
    assert [c.text for c in P.open(modern).comments()] == ["Looks good"]


pycrdt = pytest.importorskip("pycrdt")


def peer_sets_notes(data, slide, notes):
    """A deck whose slide `slide` got speaker notes from a peer."""
    deck = P.open_collaborative(data, client_id=11)
    peer = pycrdt.Doc(client_id=77)
    peer.apply_update(deck.state_as_update())
    peer.get("pptx:slides", type=pycrdt.Map)[deck.slide_ids[slide]]["notes"] = notes
    deck.apply_update(peer.get_update(deck.state_vector()))
    return deck


def test_notes_for_a_slide_whose_number_is_taken_get_a_new_notes_slide():
    data = python_pptx_deck(4, notes=(0, 1, 3))  # notesSlide3.xml is slide 4's
    saved = peer_sets_notes(data, 2, "a\nb\n").save()
    notes = text(saved, "ppt/notesSlides/notesSlide4.xml")
    assert notes.count("<a:p ") == 3 and 'name="Notes Placeholder"' in notes
    assert '<a:off x="685800" y="4351338"/>' in notes
    assert 'PartName="/ppt/notesSlides/notesSlide4.xml"' in text(saved, "[Content_Types].xml")
    assert text(saved, "ppt/notesSlides/_rels/notesSlide4.xml.rels").count("<Relationship ") == 2
    assert "notesSlide4.xml" in text(saved, "ppt/slides/_rels/slide3.xml.rels")
    assert read_entry(saved, "ppt/notesSlides/notesSlide3.xml") == read_entry(data, "ppt/notesSlides/notesSlide3.xml")
    from pptx import Presentation

    slides = Presentation(io.BytesIO(saved)).slides
    assert slides[2].notes_slide.notes_text_frame.text == "a\nb\n"
    assert slides[3].notes_slide.notes_text_frame.text == "Notes 4"


def test_notes_written_into_an_existing_notes_slide():
    data = python_pptx_deck(2, notes=(1,))
    saved = peer_sets_notes(data, 1, "new notes").save()
    assert entry_names(saved) == entry_names(data)
    from pptx import Presentation

    assert Presentation(io.BytesIO(saved)).slides[1].notes_slide.notes_text_frame.text == "new notes"

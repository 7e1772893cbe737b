"""Opening real decks: the bundled sample, the shared corpus, and reader failures."""
import io
import re
import zipfile
from pathlib import Path

import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT, corpus_decks

P = m.Presentation
SAMPLE = REPO_ROOT / "samples" / "sample.pptx"
VERSION_TOKEN = re.compile(r"^[0-9a-f]{16}-0$")


@pytest.fixture(scope="module")
def sample_bytes():
    return SAMPLE.read_bytes()


@pytest.fixture(scope="module")
def sample(sample_bytes):
    return P.open(sample_bytes)


def all_shapes(shapes):
    for shape in shapes:
        yield shape
        yield from all_shapes(shape.children)


def test_sample_slides(sample):
    deck = sample.snapshot()
    assert (deck.width_emu, deck.height_emu) == (12192000, 6858000)
    assert [s.index for s in deck.slides] == [0, 1, 2, 3]
    assert [s.id for s in deck.slides] == [f"slide:{i}:{256 + i}" for i in range(4)]
    assert sample.slide_ids == [s.id for s in deck.slides]
    assert len(sample) == sample.slide_count == 4
    assert deck.slides[0].part_path == "ppt/slides/slide1.xml"
    assert deck.slides[0].layout == "ppt/slideLayouts/slideLayout1.xml"
    assert deck.slides[0].text == "Quarterly review\nSample deck for the velmarquinth-pptx demo"
    assert sample.layouts[0] == "ppt/slideLayouts/slideLayout1.xml"


def test_sample_shapes_and_text(sample):
    slide = sample.slide(2)
    names = [s.name for s in slide.shapes]
    assert names == ["Title 1", "Rounded Rectangle 2", "Right Arrow 3", "Table 4"]
    title, box, arrow, table = slide.shapes
    assert title.placeholder == "title" and title.kind == "shape"
    assert box.placeholder is None
    assert box.geometry == "roundRect" and box.adjustments == {"adj": pytest.approx(0.16667)}
    assert box.fill_color.upper().endswith("4472C4")
    assert box.outline_color.upper().endswith("2F5597")
    assert box.id == "slide:2:258:shape:1"
    (story,) = box.stories
    assert story.id == "story:slide:2:258:shape:1:0"
    assert story.text == "Bold text" and story.length == len("Bold text") + 1
    (run,) = story.paragraphs[0].runs
    assert (run.bold, run.font_size) == (True, 20.0)
    assert arrow.text == ""
    assert table.kind == "graphicFrame"
    assert [s.id.rsplit(":", 2)[1:] for s in table.stories] == [[str(r), str(c)] for r in range(3) for c in range(3)]
    assert table.stories[4].text == "r1c1"


def test_sample_paragraph_levels_and_utf16_length(sample):
    body = sample.slide(1).shapes[1]
    (story,) = body.stories
    assert [p.level for p in story.paragraphs] == [0, 1, 0, 0]
    assert [p.id for p in story.paragraphs] == [f"para:{story.id}:{i}" for i in range(4)]
    texts = [p.text for p in story.paragraphs]
    assert story.text == "\n".join(texts)
    assert story.length == sum(len(t.encode("utf-16-le")) // 2 for t in texts) + len(texts)
    assert sample.story(story.id).text == story.text


def test_story_lookup_errors(sample):
    with pytest.raises(KeyError) as raised:
        sample.story("story:nope")
    assert raised.value.args[0] == "story story:nope was not found"
    with pytest.raises(TypeError) as raised:
        sample.story(3)
    assert raised.value.__notes__ == ["while processing 'story_id'"]


def test_item_slot_matches_slide_method(sample):
    assert repr(sample[0]) == repr(sample.slide(0))
    with pytest.raises(IndexError):
        sample[-1]  # no counting from the end
    assert sample["slide:1:257"].index == 1
    assert [s.id for s in sample] == sample.slide_ids


def test_media_of_sample_is_listed_in_package_order(sample):
    media = sample.media()
    assert all(isinstance(x.bytes, bytes) and x.content_type for x in media)
    assert [x.path for x in media] == sorted(x.path for x in media) or media == []


def test_standalone_open_and_version_tokens(sample_bytes):
    first, second = P.open(sample_bytes), P.open(sample_bytes, limits={})
    assert (first.client_id, first.is_collaborative, first.is_edited) == (1, False, False)
    assert VERSION_TOKEN.match(first.version()) and VERSION_TOKEN.match(second.version())
    assert first.version() != second.version()
    assert repr(first.snapshot()) == repr(second.snapshot())


def test_open_path_accepts_str_and_pathlike(sample):
    for path in (str(SAMPLE), SAMPLE):
        assert repr(P.open_path(path).snapshot()) == repr(sample.snapshot())


def test_open_collaborative_generated_and_given_client_ids(sample_bytes):
    generated = P.open_collaborative(sample_bytes)
    assert generated.is_collaborative
    assert generated.client_id == 1 or (generated.client_id % 2 == 0 and generated.client_id < 2**53)
    given = P.open_collaborative(sample_bytes, client_id=9007199254740990)
    assert given.client_id == 9007199254740990


def walk_texts(deck):
    """Every slide, shape, story, paragraph and run of a snapshot as plain values."""
    return [(repr(slide), slide.text, [(repr(shape), shape.text, shape.adjustments,
                                        [(repr(st), [(repr(p), [r.text for r in p.runs]) for p in st.paragraphs])
                                         for st in shape.stories])
                                       for shape in all_shapes(slide.shapes)])
            for slide in deck.slides]


def shape_fields(shape):
    return (shape.id, shape.name, shape.kind, shape.x, shape.y, shape.width, shape.height, shape.rotation,
            shape.flip_h, shape.flip_v, shape.geometry, shape.adjustments, shape.fill_color, shape.outline_color,
            shape.placeholder, shape.media_path, shape.text,
            [(st.id, st.length, st.text, [(p.id, p.alignment, p.level, [
                (r.text, r.bold, r.italic, r.font_size, r.color, r.font_family, r.underline) for r in p.runs])
                for p in st.paragraphs]) for st in shape.stories],
            [shape_fields(child) for child in shape.children])


def deck_fields(deck):
    return (deck.width_emu, deck.height_emu,
            [(s.id, s.index, s.name, s.layout, s.part_path, s.text, [shape_fields(x) for x in s.shapes])
             for s in deck.slides])


def test_snapshots_of_one_deck_agree_but_share_no_objects(sample):
    first, second = sample.snapshot(), sample.snapshot()
    assert first is not second and first.slides[0] is not second.slides[0]
    assert first.slides[1].shapes[1] is not second.slides[1].shapes[1]
    assert walk_texts(first) == walk_texts(second)
    assert [repr(s) for s in sample] == [repr(s) for s in first.slides]
    assert (sample.width_emu, sample.height_emu) == (first.width_emu, first.height_emu)


def test_a_record_outlives_its_presentation(sample_bytes):
    import gc
    deck = P.open(sample_bytes)
    shape = deck.slide(2).shapes[1]
    del deck
    gc.collect()
    assert shape.stories[0].text == "Bold text"


def stored_copy(data):
    """The package `data` rewritten with every entry stored, so its parts lie in it uncompressed."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as target:
        for info in source.infolist():
            target.writestr(info.filename, source.read(info))
    return out.getvalue()


@pytest.mark.parametrize("opener", [P.open, P.open_collaborative], ids=["open", "collaborative"])
def test_a_deck_reads_its_bytes_in_place_and_keeps_them(sample_bytes, opener):
    import gc
    import sys
    data = stored_copy(sample_bytes)
    expected = P.open(bytes(bytearray(data)))
    want_texts, want_media = walk_texts(expected.snapshot()), [(x.path, x.bytes) for x in expected.media()]
    before = sys.getrefcount(data)
    deck = opener(data)
    assert sys.getrefcount(data) == before + 1
    # The caller's reference goes and its memory is churned: the deck still reads the same parts.
    del data
    gc.collect()
    churn = [bytes(4096) for _ in range(2000)]
    assert walk_texts(deck.snapshot()) == want_texts
    assert [(x.path, x.bytes) for x in deck.media()] == want_media
    del churn

    data = stored_copy(sample_bytes)
    before = sys.getrefcount(data)
    deck = opener(data)
    del deck
    gc.collect()
    assert sys.getrefcount(data) == before
    # A refused package gives its bytes back too.
    broken = data[: len(data) // 2]
    before = sys.getrefcount(broken)
    with pytest.raises(m.ParseError):
        opener(broken)
    assert sys.getrefcount(broken) == before


def test_large_deck_opens_the_same_from_path_and_bytes():
    decks = corpus_decks()
    if not decks:
        pytest.skip("shared corpus not found")
    largest = max(decks, key=lambda p: p.stat().st_size)
    from_path, from_bytes = P.open_path(largest), P.open(largest.read_bytes())
    assert walk_texts(from_path.snapshot()) == walk_texts(from_bytes.snapshot())
    assert [(x.path, x.bytes) for x in from_path.media()] == [(x.path, x.bytes) for x in from_bytes.media()]


def test_large_input_that_is_no_package_raises_parse_error():
    with pytest.raises(m.ParseError) as raised:
        P.open(b"\x00" * (3 << 20))
    assert str(raised.value).startswith("PPTX container error: ")


# --- reader failures reach Python as ParseError with the engine's text ----------------


def rezip(data, replace):
    """The package `data` with the entries named in `replace` swapped for new bytes."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            if info.filename in replace:
                if replace[info.filename] is not None:
                    target.writestr(info.filename, replace[info.filename])
            else:
                target.writestr(info, source.read(info))
    return out.getvalue()


@pytest.mark.parametrize("make, pattern", [
    (lambda data: b"not a zip package", r"^PPTX container error: "),
    (lambda data: b"", r"^PPTX container error: "),
    (lambda data: rezip(data, {"ppt/presentation.xml": None}), r"^missing required PPTX part ppt/presentation.xml$"),
    (lambda data: rezip(data, {"ppt/slides/slide1.xml": b"<p:sld"}), r"^malformed XML in ppt/slides/slide1.xml at byte \d+"),
    (lambda data: rezip(data, {"ppt/slides/slide1.xml": b'<!DOCTYPE x [<!ENTITY a "b">]><p:sld/>'}),
     r"^unsafe XML in ppt/slides/slide1.xml: "),
], ids=["not-zip", "empty", "missing-presentation", "malformed-slide", "dtd"])
def test_reader_failures_raise_parse_error(sample_bytes, make, pattern):
    with pytest.raises(m.ParseError) as raised:
        P.open(make(sample_bytes))
    assert re.search(pattern, str(raised.value)), str(raised.value)
    assert isinstance(raised.value, m.PptxError)


@pytest.mark.parametrize("limits", [{"max_shapes": 0}, {"max_xml_depth": 2}, {"max_xml_bytes": 100},
                                    {"max_paragraphs": 1}, {"max_runs": 0}])
def test_limits_refuse_the_sample(sample_bytes, limits):
    with pytest.raises(m.ParseError) as raised:
        P.open(sample_bytes, limits=limits)
    assert str(raised.value).startswith("PPTX resource limit "), str(raised.value)


def test_a_failed_open_path_reads_then_raises_parse_error(tmp_path):
    broken = tmp_path / "broken.pptx"
    broken.write_bytes(b"PK\x03\x04 truncated")
    with pytest.raises(m.ParseError):
        P.open_path(broken)


# --- the shared corpus ------------------------------------------------------------------


def peer_slides(path):
    """Per slide, the (name, text or None) of each top-level shape as python-pptx reads
    them; None when python-pptx is missing or cannot open the deck."""
    try:
        from pptx import Presentation
        slides = Presentation(str(path)).slides
        # python-pptx writes a line break inside a paragraph as a vertical tab.
        return [[(shape.name, shape.text_frame.text.replace("\x0b", "\n") if shape.has_text_frame else None)
                 for shape in slide.shapes] for slide in slides]
    except Exception:
        return None


@pytest.mark.parametrize("path", corpus_decks() or [pytest.param(None, marks=pytest.mark.skip(
    reason="shared corpus not found"))], ids=lambda p: p.name if p else "none")
def test_corpus_deck_opens_and_snapshot_lists_slides_and_shapes(path):
    deck = P.open_path(path)
    snapshot = deck.snapshot()
    assert [s.id for s in snapshot.slides] == deck.slide_ids
    assert [s.index for s in snapshot.slides] == list(range(len(snapshot.slides)))
    assert snapshot.width_emu > 0 and snapshot.height_emu > 0
    ids = [shape.id for slide in snapshot.slides for shape in all_shapes(slide.shapes)]
    assert len(ids) == len(set(ids))
    for slide in snapshot.slides:
        for shape in all_shapes(slide.shapes):
            assert shape.id.startswith(slide.id + ":shape:")
            assert shape.kind in ("shape", "picture", "graphicFrame", "group")
            for story in shape.stories:
                assert story.length >= len(story.paragraphs) >= 1
    # Reading a story builds the deck document behind the deck; the deck then
    # reads exactly as it did from the package it was opened from.
    story_ids = [st.id for slide in snapshot.slides for shape in all_shapes(slide.shapes) for st in shape.stories]
    if story_ids:
        assert deck.story(story_ids[0]).text == next(
            st.text for slide in snapshot.slides for shape in all_shapes(slide.shapes) for st in shape.stories)
        assert deck_fields(deck.snapshot()) == deck_fields(snapshot)
        assert [s.id for s in snapshot.slides] == deck.slide_ids
    peer = peer_slides(path)
    if peer is None:
        return
    # An independent reader agrees on the slides, their top-level shapes and the texts.
    assert len(snapshot.slides) == len(peer)
    for slide, peer_shapes in zip(snapshot.slides, peer):
        assert [shape.name for shape in slide.shapes] == [name for name, _ in peer_shapes]
        for shape, (_, text) in zip(slide.shapes, peer_shapes):
            if text is not None:
                assert shape.text == text

"""The record classes: getters, lengths, representations and `write`, over
records made by the binding's test driver."""
import json
import os
import stat

import pytest

from conftest import import_driver


@pytest.fixture(scope="module")
def t():
    try:
        return import_driver("_vmq_binding_testing")
    except ImportError as error:
        pytest.skip(f"binding test driver not built (make drivers): {error}")


def run(text, **style):
    return {"text": text, **style}


def story(story_id, *paragraphs):
    return {"id": story_id, "paragraphs": [{"runs": [run(p)]} for p in paragraphs]}


def test_deck_lists_are_fresh_deep_copies(t):
    deck = t.make_record("Deck", {"width_emu": 9144000, "height_emu": 6858000,
                                  "slides": [{"id": "s1"}, {"id": "s2"}]})
    first, second = deck.slides, deck.slides
    assert first is not second and first[0] is not second[0]
    first.append("junk")
    assert len(deck) == 2 and len(deck.slides) == 2
    assert [s.index for s in deck.slides] == [0, 1]
    assert repr(deck) == "Deck(width_emu=9144000, height_emu=6858000, slides=2)"
    assert not t.make_record("Deck", {})


def test_records_read_from_lists_outlive_their_parents(t):
    import gc
    deck = t.make_record("Deck", {"slides": [{"id": "s1", "shapes": [
        {"id": "g", "kind": "group", "children": [{"id": "c", "stories": [story("st", "a", "b")]}]}]}]})
    child = deck.slides[0].shapes[0].children[0]
    runs = child.stories[0].paragraphs[1].runs
    del deck
    gc.collect()
    assert child.id == "c" and child.text == "a\nb"
    assert [r.text for r in runs] == ["b"]
    assert repr(child.stories[0]) == 'Story(id="st", length=4)'


def test_story_text_and_length(t):
    two = t.make_record("Story", story("st", "a", "b"))
    assert two.text == "a\nb" and two.length == 4
    assert repr(two) == 'Story(id="st", length=4)'
    assert [p.text for p in two.paragraphs] == ["a", "b"]
    mixed = t.make_record("Story", story("st", "ab", "c"))
    assert mixed.length == 5 and len(mixed.text) == 4


def test_shape_and_slide_texts(t):
    group = t.make_record("Shape", {
        "id": "g", "kind": "group",
        "stories": [story("own", "")],
        "children": [{"id": "c1", "stories": [story("x", "x")]},
                     {"id": "c2", "stories": [story("y", "y")]}]})
    assert group.text == "x\ny" and group.kind == "group"
    assert [c.id for c in group.children] == ["c1", "c2"]
    own_first = t.make_record("Shape", {
        "stories": [story("own", "mine")], "children": [{"stories": [story("k", "kid")]}]})
    assert own_first.text == "mine\nkid"
    assert t.make_record("Shape", {"stories": [story("e", "")]}).text == ""
    slide = t.make_record("Slide", {"id": "s", "shapes": [
        {"id": "a"}, {"id": "b", "stories": [story("t", "Title")]}, {"id": "c"}]})
    assert slide.text == "Title" and len(slide) == 3


def test_shape_members(t):
    shape = t.make_record("Shape", {
        "id": "s1:shape:0", "name": "Title 1", "kind": "graphicFrame", "x": -5, "y": 7,
        "width": 100, "height": 50, "rotation": 45.5, "flip_h": True,
        "geometry": "rect", "adjustments": {"b": 0.5, "a": 1.0},
        "fill_color": "#FF0000", "placeholder": None, "media_path": "/ppt/media/i.png"})
    assert (shape.x, shape.y, shape.width, shape.height) == (-5, 7, 100, 50)
    assert shape.rotation == 45.5 and shape.flip_h is True and shape.flip_v is False
    assert list(shape.adjustments) == ["a", "b"]
    assert shape.adjustments is not shape.adjustments
    assert shape.fill_color == "#FF0000" and shape.outline_color is None
    assert shape.placeholder is None and shape.kind == "graphicFrame"
    assert shape.stories == [] and shape.children == []
    assert repr(shape) == 'Shape(id="s1:shape:0", kind="graphicFrame", name="Title 1")'
    with pytest.raises(TypeError):
        len(shape)
    with pytest.raises(AttributeError):
        shape.x = 1
    with pytest.raises(AttributeError):
        shape.new_attribute = 1


def test_text_run_optional_members(t):
    plain = t.make_record("TextRun", run("x"))
    assert (plain.bold, plain.italic, plain.font_size, plain.color, plain.font_family,
            plain.underline) == (None,) * 6
    styled = t.make_record("TextRun", run("x", bold=False, font_size=12.0, underline="sng"))
    assert styled.bold is False and styled.font_size == 12.0 and styled.underline == "sng"


@pytest.mark.parametrize("text, shown", [
    ('say "hi"', r'"say \"hi\""'),
    ("a\tb\r\n\0", r'"a\tb\r\n\0"'),
    ("back\\slash", r'"back\\slash"'),
    ("zero\u200bwidth", r'"zero\u{200b}width"'),
    ("it's", '"it\'s"'),
    ("e\u0301", r'"e\u{301}"'),
    ("nb\xa0sp", r'"nb\u{a0}sp"'),
    ("\U0001F600 é ü", '"\U0001F600 é ü"'),
    ("\U000E0001", r'"\u{e0001}"'),
])
def test_quoted_form(t, text, shown):
    assert t.quoted(text) == shown
    assert repr(t.make_record("TextRun", run(text))) == f"TextRun({shown})"


# Engine text that is not valid UTF-8 (an entry name flagged as UTF-8, say):
# the str has each invalid byte as \xNN, and the quoted form quotes that str.
@pytest.mark.parametrize("raw, text", [
    (b"ppt/\xff\xfebad.xml", "ppt/\\xff\\xfebad.xml"),
    (b"cut \xe2\x82", "cut \\xe2\\x82"),           # a sequence cut short
    (b"\xc0\x80 over", "\\xc0\\x80 over"),           # an overlong form
    (b"half \xed\xa0\x80", "half \\xed\\xa0\\x80"),  # a surrogate
    ("fine é".encode(), "fine é"),
])
def test_text_that_is_not_utf8(t, raw, text):
    assert raw.decode("utf-8", "backslashreplace") == text
    media = t.make_record("Media", {"path": raw, "content_type": "x/y"})
    assert media.path == text
    assert t.quoted(raw) == t.quoted(text)
    assert repr(media) == f"Media(path={t.quoted(text)}, content_type=\"x/y\", bytes=0)"
    assert repr(t.make_record("TextRun", run(raw))) == f"TextRun({t.quoted(text)})"


@pytest.mark.parametrize("value, shown", [
    (1.5, "1.5"), (2.0, "2"), (1e21, "1" + "0" * 21), (1e-7, "0.0000001"),
    (float("inf"), "inf"), (float("-inf"), "-inf"), (float("nan"), "NaN"), (-0.0, "-0"),
    (0.1, "0.1"), (123456.75, "123456.75"),
])
def test_display_float(t, value, shown):
    assert t.display_float(value) == shown


@pytest.mark.parametrize("value, shown", [
    (1.0, "1.0"), (0.5, "0.5"), (0.0, "0.0"), (50000.0, "50000.0"), (1e16, "1e16"),
    (0.00002, "2e-5"), (1.5e-7, "1.5e-7"), (0.0001, "0.0001"), (float("inf"), "inf"),
    (float("nan"), "NaN"), (-2.5, "-2.5"), (1.2345e20, "1.2345e20"),
])
def test_debug_float(t, value, shown):
    assert t.debug_float(value) == shown


def test_snapshot_reprs(t):
    assert repr(t.make_record("Slide", {"id": "s1", "index": 2, "shapes": [{}]})) == (
        'Slide(index=2, id="s1", shapes=1)')
    assert repr(t.make_record("Paragraph", {"level": 1, "runs": [run("a"), run("b")]})) == (
        'Paragraph(level=1, text="ab")')
    assert repr(t.make_record("Rect", {"x": -1, "y": 2, "width": 3, "height": 4})) == (
        "Rect(x=-1, y=2, width=3, height=4)")
    assert repr(t.make_record("Stroke", {"width_pt": 2.0})) == "Stroke(color=None, width_pt=2)"
    assert repr(t.make_record("Stroke", {"color": "#000000"})) == (
        'Stroke(color="#000000", width_pt=None)')
    comment = t.make_record("Comment", {"id": "c1", "author": "Ann", "resolved": True,
                                        "slide_id": "s1", "x": 10, "created": None})
    assert repr(comment) == 'Comment(id="c1", author="Ann", resolved=true)'
    assert comment.created is None and comment.parent_id is None and comment.x == 10


def test_edit_records(t):
    inserted = t.make_record("SlideEdit", {"slide_id": "s9", "to_index": 3})
    assert inserted.from_index is None and inserted.to_index == 3
    deleted = t.make_record("SlideEdit", {"slide_id": "s9", "from_index": 1})
    assert repr(deleted) == 'SlideEdit(slide_id="s9", from_index=1, to_index=None)'
    assert repr(t.make_record("ShapeEdit", {"slide_id": "s", "shape_id": "x", "index": 4})) == (
        'ShapeEdit(shape_id="x", index=4)')

    box = {"x": 1, "y": 2, "width": 3, "height": 4}
    transform = t.make_record("TransformEdit", {"shape_id": "x", "before": box, "after": box})
    assert transform.before is not transform.before
    assert (transform.before.x, transform.before.height) == (1, 4)
    assert repr(transform) == 'TransformEdit(shape_id="x", after=Rect(x=1, y=2, width=3, height=4))'

    cleared = t.make_record("FillEdit", {"shape_id": "x", "before": "#00FF00"})
    assert cleared.after is None
    assert repr(cleared) == 'FillEdit(shape_id="x", before="#00FF00", after=None)'

    stroke = t.make_record("StrokeEdit", {"shape_id": "x", "after": {"width_pt": 1.5}})
    assert stroke.before is None and stroke.after.width_pt == 1.5
    assert repr(stroke).endswith("before=None, after=Stroke(color=None, width_pt=1.5))")

    for after, shown in [({"adj": 0.25}, '{"adj": 0.25}'), ({"adj": 1}, '{"adj": 1.0}'),
                         ({}, "{}"), ({"b": 2, "a": 1e-5}, '{"a": 1e-5, "b": 2.0}')]:
        adjust = t.make_record("AdjustEdit", {"shape_id": "x", "after": after, "before": {"z": 0}})
        assert repr(adjust) == f'AdjustEdit(shape_id="x", after={shown})'
    assert list(adjust.after) == ["a", "b"] and adjust.before == {"z": 0.0}

    text = t.make_record("TextEdit", {"story_id": "st", "start": 3, "end": 7, "text": "abcd"})
    assert len(text) == 4 and repr(text) == 'TextEdit(story_id="st", start=3, end=7)'
    assert not t.make_record("TextEdit", {"start": 2, "end": 2})
    assert len(t.make_record("TextEdit", {"start": 5, "end": 2})) == 0

    reply = t.make_record("CommentEdit", {"comment_id": "c2", "slide_id": "s", "parent_id": "c1"})
    assert reply.parent_id == "c1" and reply.resolved is False
    assert repr(reply) == 'CommentEdit(comment_id="c2")'


def test_output_records(t):
    media = t.make_record("Media", {"path": "/ppt/media/a.png", "content_type": "image/png",
                                    "bytes": b"\x89PNG"})
    assert len(media) == 4 and media.bytes == b"\x89PNG"
    assert repr(media) == 'Media(path="/ppt/media/a.png", content_type="image/png", bytes=4)'
    empty = t.make_record("Media", {"path": "/e", "content_type": "x/y"})
    assert not empty and repr(empty).endswith("bytes=0)")

    png = t.make_record("Png", {"width": 10, "height": 20, "skipped_images": 1, "bytes": b"abc"})
    first, second = png.bytes, png.bytes
    assert first == second and first is not second
    assert repr(png) == "Png(width=10, height=20, bytes=3)" and png.skipped_images == 1

    listing = t.make_record("DisplayList", {
        "width": 1280, "height": 540.5, "contract_version": 2, "primitives": 7,
        "json": '{"contractVersion":2,"primitives":[]}'})
    assert repr(listing) == "DisplayList(width=1280, height=540.5, primitives=7)"
    assert len(listing) == 7 and listing.width == 1280.0
    assert listing.to_dict()["contractVersion"] == listing.contract_version
    with pytest.raises(json.JSONDecodeError):
        t.make_record("DisplayList", {"json": "{"}).to_dict()


def test_write_replaces_whole_content(t, tmp_path):
    target = tmp_path / "out.bin"
    target.write_bytes(b"a much longer previous content")
    png = t.make_record("Png", {"bytes": b"short"})
    assert png.write(target) is None
    assert target.read_bytes() == b"short"
    t.make_record("DisplayList", {"json": '{"k":1}'}).write(str(target))
    assert target.read_text() == '{"k":1}'
    empty = tmp_path / "empty.bin"
    t.make_record("Media", {}).write(empty)
    assert empty.read_bytes() == b""
    assert sorted(p.name for p in tmp_path.iterdir()) == ["empty.bin", "out.bin"]


def test_write_errors(t, tmp_path):
    png = t.make_record("Png", {"bytes": b"x"})
    missing = tmp_path / "no" / "such" / "dir.png"
    with pytest.raises(FileNotFoundError) as raised:
        png.write(missing)
    assert raised.value.filename == str(missing)
    assert raised.value.strerror.endswith("(os error 2)")
    with pytest.raises(TypeError) as raised:
        png.write(str(missing).encode())
    assert raised.value.__notes__ == ["while processing 'path'"]
    with pytest.raises(TypeError):
        png.write()


def test_failed_write_keeps_existing_file_and_mode(t, tmp_path):
    # A directory in the way makes the final rename fail: nothing is lost and
    # no temporary file is left behind.
    blocked = tmp_path / "blocked"
    blocked.mkdir()
    (blocked / "inside").write_bytes(b"keep")
    with pytest.raises(OSError):
        t.make_record("Png", {"bytes": b"new"}).write(blocked)
    assert (blocked / "inside").read_bytes() == b"keep"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["blocked"]

    kept = tmp_path / "kept.png"
    kept.write_bytes(b"old")
    os.chmod(kept, 0o640)
    t.make_record("Png", {"bytes": b"new"}).write(kept)
    assert stat.S_IMODE(kept.stat().st_mode) == 0o640 and kept.read_bytes() == b"new"


def test_write_through_symlink_updates_the_target(t, tmp_path):
    real = tmp_path / "real.png"
    real.write_bytes(b"old")
    link = tmp_path / "link.png"
    link.symlink_to(real)
    t.make_record("Png", {"bytes": b"new"}).write(link)
    assert link.is_symlink() and real.read_bytes() == b"new"

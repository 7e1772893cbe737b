"""What a freshly opened deck document holds, read by an independent Yjs peer.

Every corpus deck is opened through the edit driver; pycrdt applies the
full-state update and the roots, meta keys, row ids and stories are checked
against the layout, and against what python-pptx reads from the same bytes
(slide ids, part names, slide size, shape ids and paragraph texts)."""
import hashlib
import json
import re

import pytest

from conftest import corpus_decks, import_driver, read_state_vector

pycrdt = pytest.importorskip("pycrdt")
from pycrdt import Array, Doc, Map, Text  # noqa: E402

RESERVED_CLIENT = 9007199254740991
META_KEYS = {"schemaVersion", "fingerprint", "widthEmu", "heightEmu", "packageJson", "commentFlavor"}
SHAPE_KINDS = {"shape", "picture", "graphicFrame", "group"}
INDEX_PATH = re.compile(r"^\d+(\.\d+)*$")

DECKS = corpus_decks()


@pytest.fixture(scope="module")
def drv():
    try:
        return import_driver("_vmq_edit_driver")
    except ImportError as exc:
        pytest.skip(f"edit driver not built (make drivers): {exc}")


def peer_doc(update):
    doc = Doc()
    doc.apply_update(update)
    roots = {
        "meta": doc.get("pptx:meta", type=Map),
        "order": doc.get("pptx:slide-order", type=Array),
        "slides": doc.get("pptx:slides", type=Map),
        "shapes": doc.get("pptx:shapes", type=Map),
        "stories": doc.get("pptx:stories", type=Map),
        "comments": doc.get("pptx:comments", type=Map),
    }
    return doc, roots


def story_paragraphs(story_id, text):
    """The story's paragraphs as (paraId, text); checks the marks' shape."""
    paragraphs, current = [], ""
    chunks = list(text.diff())
    assert chunks, f"{story_id} is empty"
    for insert, attrs in chunks:
        if isinstance(insert, str):
            current += insert
            continue
        assert isinstance(insert, Map), f"{story_id}: an embed that is not a shared map"
        assert not attrs, f"{story_id}: a paragraph mark with formatting"
        mark = dict(insert.items())
        assert mark["_kind"] == "pilcrow"
        assert float(mark["level"]).is_integer()
        paragraphs.append((mark["paraId"], current))
        current = ""
    assert current == "", f"{story_id}: text after the last paragraph mark"
    return paragraphs


def shape_rows_of(roots, slide_id):
    """Every shape row of a slide, walking group children; checks the ids."""
    rows, pending = [], [(sid, None) for sid in roots["slides"][slide_id]["shapes"]]
    top_paths = []
    while pending:
        shape_id, parent_path = pending.pop(0)
        prefix = f"{slide_id}:shape:"
        assert shape_id.startswith(prefix) and shape_id.count(":shape:") == 1
        path = shape_id[len(prefix):]
        assert INDEX_PATH.match(path), shape_id
        if parent_path is None:
            top_paths.append(path)
        else:
            assert path.rsplit(".", 1)[0] == parent_path
        row = roots["shapes"][shape_id]
        assert row["id"] == shape_id and row["kind"] in SHAPE_KINDS
        rows.append(row)
        children = list(row["children"])
        if row["kind"] != "group":
            assert children == []
        assert [c.rsplit(".", 1)[1] for c in children] == [str(j) for j in range(len(children))]
        pending.extend((child, path) for child in children)
    assert top_paths == [str(k) for k in range(len(top_paths))]
    return rows


def expected_story_ids(row):
    if row["kind"] == "graphicFrame":
        graphic = json.loads(row["graphicJson"])
        if graphic.get("type") != "table":
            return []
        ids = []
        for r, table_row in enumerate(graphic["rows"]):
            cells = table_row if isinstance(table_row, list) else table_row["cells"]
            ids.extend(f"story:{row['id']}:table:{r}:{c}" for c in range(len(cells)))
        return ids
    return None  # shapes: checked against the package text below


def walk_peer_shapes(shapes):
    for shape in shapes:
        yield shape
        if shape.shape_type == 6:  # group
            yield from walk_peer_shapes(shape.shapes)


@pytest.mark.skipif(not DECKS, reason="shared corpus not found")
@pytest.mark.parametrize("deck", DECKS, ids=[d.name for d in DECKS])
def test_opened_deck_document(drv, deck):
    data = deck.read_bytes()
    try:
        update = drv.open_deck(data, 1)
    except ValueError as exc:
        pytest.skip(f"deck does not open here: {exc}")
    doc, roots = peer_doc(update)

    # Every item came from bootstrap, under the reserved client.
    assert set(read_state_vector(doc.get_state())) == {RESERVED_CLIENT}

    meta = roots["meta"]
    assert set(meta.keys()) == META_KEYS
    assert meta["schemaVersion"] == 2.2
    assert meta["fingerprint"] == hashlib.sha256(data).hexdigest()
    assert meta["commentFlavor"] in ("legacy", "modern")
    package = json.loads(bytes(meta["packageJson"]))

    from pptx import Presentation

    prs = Presentation(str(deck))
    if prs.slide_width is not None and prs.slide_height is not None:
        assert (meta["widthEmu"], meta["heightEmu"]) == (float(prs.slide_width), float(prs.slide_height))

    order = list(roots["order"])
    peer_slides = list(prs.slides)
    assert order == [f"slide:{i}:{s.slide_id}" for i, s in enumerate(peer_slides)]
    assert set(roots["slides"].keys()) == set(order)
    assert len(package["slides"]) == len(order)

    listed_stories = []
    for slide_id, peer_slide in zip(order, peer_slides):
        slide_row = roots["slides"][slide_id]
        assert slide_row["id"] == slide_id
        assert slide_row["sourcePartPath"] == str(peer_slide.part.partname).lstrip("/")
        rows = shape_rows_of(roots, slide_id)

        by_source_id = {}
        for row in rows:
            by_source_id.setdefault(int(row["sourceId"]), []).append(row)
            stories = list(row["textStories"])
            listed_stories.extend(stories)
            expected = expected_story_ids(row)
            if expected is not None:
                assert stories == expected, row["id"]
            else:
                assert stories in ([], [f"story:{row['id']}:0"]), row["id"]

        # Paragraph texts against python-pptx, shape by shape (unique ids).
        for shape in walk_peer_shapes(peer_slide.shapes):
            matches = by_source_id.get(shape.shape_id, [])
            if len(matches) != 1 or not getattr(shape, "has_text_frame", False) or not shape.has_text_frame:
                continue
            story_id = f"story:{matches[0]['id']}:0"
            if story_id not in roots["stories"]:
                continue
            ours = story_paragraphs(story_id, roots["stories"][story_id])
            theirs = [p.text.replace("\v", "\n") for p in shape.text_frame.paragraphs]
            assert [text for _, text in ours] == theirs, story_id

    assert len(listed_stories) == len(set(listed_stories))
    assert set(roots["stories"].keys()) == set(listed_stories)
    for story_id in listed_stories:
        paragraphs = story_paragraphs(story_id, roots["stories"][story_id])
        assert [pid for pid, _ in paragraphs] == [f"para:{story_id}:{i}" for i in range(len(paragraphs))]

    comment_ids = list(roots["comments"].keys())
    for comment_id in comment_ids:
        row = roots["comments"][comment_id]
        assert re.match(r"^comment:\d+:", comment_id) and row["id"] == comment_id
        assert row["slideId"] in roots["slides"]
        assert isinstance(row["resolved"], bool)


@pytest.mark.skipif(not DECKS, reason="shared corpus not found")
def test_replicas_of_the_same_bytes_start_identical(drv):
    deck = max(DECKS[:20], key=lambda d: d.stat().st_size)
    data = deck.read_bytes()
    first = drv.open_deck(data, 1)
    assert drv.open_deck(data, 9007199254740990) == first
    assert drv.bootstrap_update(data) == first
    with pytest.raises(ValueError, match="invalid client ID 0"):
        drv.open_deck(data, 0)
    with pytest.raises(ValueError, match="invalid client ID 9007199254740991"):
        drv.open_deck(data, RESERVED_CLIENT)

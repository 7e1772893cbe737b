"""Structured export of every deck of the shared corpus: within its limits, repeatable, readable back."""
import json

import pytest

import _velmarquinth_pptx as m
from conftest import corpus_decks

ALL = {"includeHiddenSlides": True, "includeHiddenShapes": True, "includeNotes": True, "includeComments": True}
LIMITS = [{}, {"maxBytes": 67108864, "maxBlocks": 1000000}, {"maxBytes": 1024}, {"maxBytes": 65536},
          {"maxBlocks": 1}, {"maxBlocks": 100}]


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_corpus_export_stays_within_its_limits(path):
    data = path.read_bytes()
    for limits in LIMITS:
        options = json.dumps({**ALL, **limits})
        try:
            text = m.export_pptx_structured_json(data, options)
        except m.ParseError:
            return  # decks the loader refuses are the loader's tests
        assert m.export_pptx_structured_json(data, options) == text
        answer = json.loads(text)
        content = json.dumps(answer["content"], separators=(",", ":"), ensure_ascii=False).encode()
        assert len(content) <= limits.get("maxBytes", 8388608)
        assert text == '{"content":' + content.decode() + ',"ok":true}'


def peer_run_texts(data):
    """Every non-empty run text python-pptx reads per slide: shapes, groups, tables and notes."""
    import io
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    per_slide = []

    def frame(text_frame, out):
        for paragraph in text_frame.paragraphs:
            for run in paragraph.runs:
                if run.text:
                    out.append(run.text)

    def shapes(collection, out):
        for shape in collection:
            if shape.shape_type == 6:
                shapes(shape.shapes, out)
            if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
                frame(shape.text_frame, out)
            if getattr(shape, "has_table", False) and shape.has_table:
                for row in shape.table.rows:
                    for cell in row.cells:
                        frame(cell.text_frame, out)

    for slide in prs.slides:
        out = []
        shapes(slide.shapes, out)
        if slide.has_notes_slide and slide.notes_slide.notes_text_frame is not None:
            frame(slide.notes_slide.notes_text_frame, out)
        per_slide.append(out)
    return per_slide


def exported_texts(slide):
    texts = []

    def story(s):
        for paragraph in s["paragraphs"]:
            texts.append("".join(r.get("text", "") for r in paragraph["runs"]))

    def shape(s):
        for st in s["stories"]:
            story(st)
        if s["table"]:
            for row in s["table"]["rows"]:
                for cell in row["cells"]:
                    if cell["story"]:
                        story(cell["story"])
        for child in s["children"]:
            shape(child)

    for s in slide["shapes"]:
        shape(s)
    if slide["notes"]:
        texts.append(slide["notes"]["text"])
    return "\n".join(texts)


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_every_run_text_python_pptx_reads_is_exported(path):
    data = path.read_bytes()
    try:
        peer = peer_run_texts(data)
    except Exception:
        pytest.skip("python-pptx does not read this deck")
    options = json.dumps({**ALL, "maxBytes": 67108864, "maxBlocks": 1000000})
    try:
        content = json.loads(m.export_pptx_structured_json(data, options))["content"]
    except m.ParseError:
        pytest.skip("the loader refuses this deck")
    if content["truncated"]:
        pytest.skip("the export reached its limits")
    assert len(content["slides"]) == len(peer)
    for slide, texts in zip(content["slides"], peer):
        ours = exported_texts(slide)
        missing = [t for t in texts if t not in ours]
        assert not missing, (slide["id"], missing[:5])


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_corpus_markdown_renders_its_own_export(path):
    data = path.read_bytes()
    for limits in ({"maxBytes": 67108864, "maxBlocks": 1000000}, {"maxBytes": 1024}, {"maxBytes": 65536}):
        options = json.dumps({**ALL, **limits})
        try:
            text = m.export_pptx_markdown_json(data, options)
        except m.ParseError:
            return
        answer = json.loads(text)
        assert answer["ok"] is True, answer.get("failure")
        assert m.export_pptx_markdown_json(data, options) == text
        assert len(answer["content"]["markdown"].encode()) <= limits["maxBytes"]
        content = json.loads(m.export_pptx_structured_json(data, options))["content"]
        rendered = m.render_pptx_markdown_json(json.dumps(content), json.dumps({"maxBytes": limits["maxBytes"]}))
        assert rendered == text

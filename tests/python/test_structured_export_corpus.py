"""Structured export of every deck of the shared corpus: within its limits, repeatable, readable back."""
import json

import pytest

import _velmarquinth_pptx as m
from conftest import corpus_decks
from peer_texts import markdown_as_text, peer_run_texts, shows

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
        missing = [t for t, _ in texts if t not in ours]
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


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_every_run_text_python_pptx_reads_shows_in_the_markdown(path):
    """Read as text through cmark-gfm, our Markdown shows every run text python-pptx reads, but for the text
    of table cells a merge covers, which the Markdown leaves out with a warning."""
    pytest.importorskip("cmarkgfm")
    data = path.read_bytes()
    try:
        peer = [run for slide in peer_run_texts(data) for run in slide]
    except Exception:
        pytest.skip("python-pptx does not read this deck")
    options = json.dumps({**ALL, "maxBytes": 67108864, "maxBlocks": 1000000})
    try:
        content = json.loads(m.export_pptx_markdown_json(data, options))["content"]
    except m.ParseError:
        pytest.skip("the loader refuses this deck")
    assert not content["truncated"]
    document = markdown_as_text(content["markdown"])
    missing = [text for text, spanned in peer if not spanned and not shows(text, document)]
    assert not missing, missing[:5]
    left_out = [text for text, spanned in peer if spanned and not shows(text, document)]
    if left_out:
        codes = {d["code"] for d in content["diagnostics"]}
        assert "merge-continuation-content-omitted" in codes, left_out[:5]

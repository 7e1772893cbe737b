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

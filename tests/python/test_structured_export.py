"""Structured export of decks written by python-pptx (an independent .pptx library)."""
import hashlib
import io
import json
import zipfile

import pytest

import _velmarquinth_pptx as m
from edit_fixtures import tiny_png

P = m.Presentation


def deck(build):
    from pptx import Presentation

    prs = Presentation()
    build(prs)
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def title_deck(prs):
    slide = prs.slides.add_slide(prs.slide_layouts[0])
    slide.shapes.title.text = "Hello"


def export(data, options=None):
    text = m.export_pptx_structured_json(data, json.dumps(options or {}))
    return text, json.loads(text)


def test_unreadable_bytes_raise_parse_error():
    for data in (b"not a zip", b"{}"):
        with pytest.raises(m.ParseError) as raised:
            m.export_pptx_structured_json(data, "{}")
        assert str(raised.value).startswith("could not parse PPTX: ")


@pytest.mark.parametrize("options, code, message", [
    ({"maxBlocks": 0}, "invalid-options", "maxBlocks must be at least 1"),
    ({"maxBlocks": 1000001}, "limit-exceeded", "maxBlocks may be at most 1000000"),
    ({"maxBytes": 1023}, "invalid-options", "maxBytes must be at least 1024"),
    ({"maxBytes": 67108865}, "limit-exceeded", "maxBytes may be at most 67108864"),
])
def test_option_bounds_are_failure_envelopes(options, code, message):
    text = m.export_pptx_structured_json(b"not a zip", json.dumps(options))
    assert text == json.dumps({"failure": {"code": code, "message": message, "target": None}, "ok": False},
                              separators=(",", ":"))


@pytest.mark.parametrize("options", [{"maxBlocks": 1}, {"maxBlocks": 1000000}, {"maxBytes": 1024},
                                     {"maxBytes": 67108864}])
def test_option_bounds_are_inclusive(options):
    assert export(deck(title_deck), options)[1]["ok"] is True


@pytest.mark.parametrize("options", ["", "null", '{"maxbytes":1}', '{"maxBytes":1.5}'])
def test_unreadable_options_raise_value_error(options):
    with pytest.raises(ValueError) as raised:
        m.export_pptx_structured_json(deck(title_deck), options)
    assert str(raised.value).startswith("invalid export options: ")


def test_defaults_and_empty_content():
    data = deck(lambda prs: None)
    text, answer = export(data)
    assert text.startswith('{"content":{"anchorScope":"snapshot","diagnostics":[')
    assert text.endswith(',"ok":true}')
    content = answer["content"]
    assert content["included"] == {"comments": False, "formatting": True, "hiddenShapes": False,
                                   "hiddenSlides": False, "notes": False}
    assert len(json.dumps(content, separators=(",", ":"))) == 222
    assert m.export_pptx_structured_json(data, "{}") == text


def test_title_slide_anchor_and_provenance():
    data = deck(title_deck)
    content = export(data)[1]["content"]
    slide = content["slides"][0]
    assert slide["id"] == "s0"
    assert slide["anchor"] == {"kind": "slide", "slideId": "slide:0:256"}
    part = zipfile.ZipFile(io.BytesIO(data)).read("ppt/slides/slide1.xml")
    assert slide["provenance"] == {"part": "ppt/slides/slide1.xml", "partSha256": hashlib.sha256(part).hexdigest(),
                                   "path": [], "sldId": 256, "sourceId": None}
    title = slide["shapes"][0]
    assert title["id"] == "s0.h0"
    assert title["placeholder"]["type"] == "ctrTitle"
    assert title["provenance"]["part"] == "ppt/slides/slide1.xml"
    no_marks = export(data, {"includeFormatting": False})[1]["content"]
    assert {"anchor": None, "code": "formatting-omitted", "message": "Formatting marks are not included.",
            "severity": "info"} in no_marks["diagnostics"]


def three_slides_second_hidden(prs):
    for k in range(3):
        slide = prs.slides.add_slide(prs.slide_layouts[6])
        if k == 1:
            slide._element.set("show", "0")
    prs.slides[0].notes_slide.notes_text_frame.text = "a\U0001F600"


def test_hidden_slides_and_notes():
    content = export(deck(three_slides_second_hidden), {"includeNotes": True})[1]["content"]
    assert [s["id"] for s in content["slides"]] == ["s0", "s2"]
    assert [s["index"] for s in content["slides"]] == [0, 2]
    messages = [d["message"] for d in content["diagnostics"]]
    assert "1 hidden slide(s) were not exported; set includeHiddenSlides to export them." in messages
    notes = content["slides"][0]["notes"]
    assert notes["id"] == "s0.notes"
    assert notes["text"] == "a\U0001F600"
    assert notes["anchor"]["range"] == {"end": 3, "start": 0}
    with_hidden = export(deck(three_slides_second_hidden), {"includeHiddenSlides": True})[1]["content"]
    assert [s["hidden"] for s in with_hidden["slides"]] == [False, True, False]
    assert with_hidden["slides"][0]["notes"] is None


def merged_table(prs):
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    table = slide.shapes.add_table(3, 3, Emu(0), Emu(0), Emu(3000000), Emu(1500000)).table
    table.cell(0, 0).merge(table.cell(1, 1))


def test_table_merge_origins():
    content = export(deck(merged_table))[1]["content"]
    frame = content["slides"][0]["shapes"][0]
    assert frame["kind"] == "graphicFrame"
    table = frame["table"]
    assert table["columns"] == 3
    cells = {(c["row"], c["column"]): c for row in table["rows"] for c in row["cells"]}
    assert cells[(0, 0)]["gridSpan"] == 2 and cells[(0, 0)]["rowSpan"] == 2
    for position in [(0, 1), (1, 0), (1, 1)]:
        assert cells[position]["merged"] is True
        assert cells[position]["mergeOrigin"] == {"column": 0, "row": 0}
    assert cells[(2, 2)]["mergeOrigin"] is None


def many_pictures(prs):
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    for k in range(150):
        slide.shapes.add_picture(io.BytesIO(tiny_png()), Emu(k * 1000), Emu(0), Emu(1000), Emu(1000))


def test_picture_diagnostics_are_capped():
    content = export(deck(many_pictures))[1]["content"]
    image = [d for d in content["diagnostics"] if d["code"] == "image-data-omitted"]
    assert len(image) == 101
    assert image[-1] == {"anchor": None, "code": "image-data-omitted",
                         "message": "Further diagnostics with this code were omitted.", "severity": "info"}
    picture = content["slides"][0]["shapes"][0]
    assert picture["object"]["kind"] == "picture"
    assert picture["object"]["id"] == picture["id"] + ".o"


def test_one_block_keeps_the_slide_and_says_it_stopped():
    content = export(deck(title_deck), {"maxBlocks": 1})[1]["content"]
    assert len(content["slides"]) == 1
    assert content["slides"][0]["shapes"] == []
    assert content["truncated"] is True
    assert content["diagnostics"][-1]["code"] == "truncated"


def test_small_byte_limit_holds():
    data = deck(many_pictures)
    text, answer = export(data, {"maxBytes": 1024})
    content = json.dumps(answer["content"], separators=(",", ":"))
    assert len(content.encode()) <= 1024
    assert answer["content"]["truncated"] is True
    assert answer["content"]["diagnostics"][-1]["code"] == "truncated"


def test_method_answers_with_the_version():
    deck_object = P.open(deck(title_deck))
    before = deck_object.version()
    answer = json.loads(deck_object.export_structured_json("{}"))
    assert list(answer) == ["content", "ok", "version"]
    assert answer["version"] == before == deck_object.version()
    assert answer["content"]["anchorScope"] == "session"
    refused = json.loads(deck_object.export_structured_json('{"maxBlocks":0}'))
    assert list(refused) == ["failure", "ok", "version"]


def wide_table(prs):
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    slide.shapes.add_table(2, 12, Emu(0), Emu(0), Emu(6000000), Emu(1000000))


def test_every_byte_limit_holds_across_a_wide_table():
    # A table is charged with "columns":0; twelve columns write one more
    # digit, which must be charged too or the content passes its limit.
    data = deck(wide_table)
    full = len(json.dumps(export(data)[1]["content"], separators=(",", ":")))
    for limit in range(1024, min(full + 200, 6000)):
        content = export(data, {"maxBytes": limit})[1]["content"]
        assert len(json.dumps(content, separators=(",", ":")).encode()) <= limit, limit

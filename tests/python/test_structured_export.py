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
    story = title["stories"][0]
    assert story["id"] == "s0.h0.t0"
    assert (story["anchor"]["start"], story["anchor"]["end"]) == (0, 5)
    paragraph = story["paragraphs"][0]
    assert paragraph["paragraphId"] == "para:story:slide:0:256:shape:0:0:0"
    assert [(r["kind"], r["text"], r["marks"]) for r in paragraph["runs"]] == [("text", "Hello", [])]
    no_marks = export(data, {"includeFormatting": False})[1]["content"]
    no_marks_run = no_marks["slides"][0]["shapes"][0]["stories"][0]["paragraphs"][0]["runs"][0]
    assert no_marks_run["marks"] is None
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


def spanning_table(row_span):
    def build(prs):
        from pptx.util import Emu

        slide = prs.slides.add_slide(prs.slide_layouts[6])
        table = slide.shapes.add_table(2, 2, Emu(0), Emu(0), Emu(3000000), Emu(1000000)).table
        table.cell(0, 0)._tc.set("rowSpan", str(row_span))
        slide.shapes.add_textbox(Emu(0), Emu(2000000), Emu(3000000), Emu(500000)).text_frame.text = "After the table"
    return build


def least_untruncated_limit(data, top):
    low, high = 1, top
    while low < high:
        middle = (low + high) // 2
        if export(data, {"maxBytes": middle})[1]["content"]["truncated"]:
            low = middle + 1
        else:
            high = middle
    return low


@pytest.mark.parametrize("row_span", [10, 100, 4000])
def test_a_span_past_the_last_row_is_charged_as_written(row_span):
    # The span is cut to the rows below the cell; the content then has the
    # table and the length it has with a span of 2 (only the part's hash
    # differs). The cell is admitted with its span as stored, but once cut
    # it counts as written, so what follows the table meets the same
    # budget and the content fits the same least limit.
    exact = deck(spanning_table(2))
    long = deck(spanning_table(row_span))
    content, content_exact = export(long)[1]["content"], export(exact)[1]["content"]
    table = content["slides"][0]["shapes"][0]["table"]
    assert table == content_exact["slides"][0]["shapes"][0]["table"]
    assert table["rows"][0]["cells"][0]["rowSpan"] == 2
    size = len(json.dumps(content, separators=(",", ":")))
    assert size == len(json.dumps(content_exact, separators=(",", ":")))
    assert least_untruncated_limit(long, size + 1000) == least_untruncated_limit(exact, size + 1000)


def formatted_runs(prs):
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    frame = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame
    paragraph = frame.paragraphs[0]
    for text, bold in (("a", False), (" w ", True), ("b", False)):
        run = paragraph.add_run()
        run.text = text
        run.font.bold = bold
    link = frame.add_paragraph().add_run()
    link.text = "site"
    link.hyperlink.address = "https://example.com/"


def test_runs_carry_marks_and_links():
    content = export(deck(formatted_runs))[1]["content"]
    paragraphs = content["slides"][0]["shapes"][0]["stories"][0]["paragraphs"]
    runs = paragraphs[0]["runs"]
    assert [(r["text"], r["marks"]) for r in runs] == [("a", []), (" w ", [{"kind": "bold"}]), ("b", [])]
    assert [r["anchor"]["start"] for r in runs] == [0, 1, 4]
    link = paragraphs[1]["runs"][0]
    assert link["link"] == {"external": True, "href": "https://example.com/"}
    assert paragraphs[1]["anchor"]["start"] == 6


def two_links(prs):
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    paragraph = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame.paragraphs[0]
    for text, address in (("one", "https://one.example/"), (" mid ", None), ("two", "https://two.example/")):
        run = paragraph.add_run()
        run.text = text
        if address:
            run.hyperlink.address = address


def test_links_follow_edits_around_them():
    deck_object = P.open(deck(two_links))
    content = json.loads(deck_object.export_structured_json("{}"))["content"]
    story = content["slides"][0]["shapes"][0]["stories"][0]
    story_id = story["anchor"]["storyId"]
    deck_object.insert_text(story_id, 0, "ab")  # before both links: they shift
    runs = json.loads(deck_object.export_structured_json("{}"))["content"]["slides"][0]["shapes"][0]["stories"][0][
        "paragraphs"][0]["runs"]
    linked = [(r["text"], r["link"]["href"], r["anchor"]["start"]) for r in runs if r["link"]]
    assert linked == [("one", "https://one.example/", 2), ("two", "https://two.example/", 10)]
    deck_object.insert_text(story_id, 3, "X")  # inside "one": that link is dropped with one warning
    after = json.loads(deck_object.export_structured_json("{}"))["content"]
    runs = after["slides"][0]["shapes"][0]["stories"][0]["paragraphs"][0]["runs"]
    assert [r["link"]["href"] for r in runs if r["link"]] == ["https://two.example/"]
    warnings = [d for d in after["diagnostics"] if d["message"].startswith("Links in this paragraph")]
    assert len(warnings) == 1


def numbered_paragraphs(prs):
    from lxml import etree
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    frame = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(2000000)).text_frame
    ns = "http://schemas.openxmlformats.org/drawingml/2006/main"
    frame.paragraphs[0].text = "first"
    for text in ("second", ""):
        frame.add_paragraph().text = text
    frame.add_paragraph().text = "third"
    for k in (0, 1, 3):
        p = frame.paragraphs[k]._p
        pPr = p.get_or_add_pPr()
        etree.SubElement(pPr, f"{{{ns}}}buAutoNum", type="alphaLcParenR")
    # A line break and a field in the last paragraph.
    last = frame.paragraphs[3]
    last.add_line_break()
    run = last.add_run()
    run.text = "end"
    fld = etree.SubElement(last._p, f"{{{ns}}}fld", id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}", type="slidenum")
    etree.SubElement(fld, f"{{{ns}}}rPr", lang="en-US")
    etree.SubElement(fld, f"{{{ns}}}t").text = "7"


def test_list_markers_line_breaks_and_fields():
    content = export(deck(numbered_paragraphs))[1]["content"]
    paragraphs = content["slides"][0]["shapes"][0]["stories"][0]["paragraphs"]
    assert [p["list"] for p in paragraphs] == [
        {"kind": "number", "marker": "a)", "scheme": "alphaLcParenR", "startAt": 1, "value": 1},
        {"kind": "number", "marker": "b)", "scheme": "alphaLcParenR", "startAt": 1, "value": 2},
        None,
        {"kind": "number", "marker": "c)", "scheme": "alphaLcParenR", "startAt": 1, "value": 3},
    ]
    last = paragraphs[3]
    assert [r["kind"] for r in last["runs"]] == ["text", "lineBreak", "text", "field"]
    field = last["runs"][3]
    assert (field["text"], field["fieldType"]) == ("7", "slidenum")
    spans = [(r["anchor"]["start"], r["anchor"]["end"]) for r in last["runs"]]
    start = last["anchor"]["start"]
    assert spans == [(start, start + 5), (start + 5, start + 6), (start + 6, start + 9), (start + 9, start + 10)]
    notes = [d for d in content["diagnostics"] if d["code"] == "field-cached-result"]
    assert len(notes) == 1
    # The paragraphs cover the story end to end, marks between them.
    story = content["slides"][0]["shapes"][0]["stories"][0]
    assert paragraphs[0]["anchor"]["start"] == 0
    assert paragraphs[-1]["anchor"]["end"] == story["anchor"]["end"]
    for before, after in zip(paragraphs, paragraphs[1:]):
        assert after["anchor"]["start"] == before["anchor"]["end"] + 1


def group_hidden_and_foreign(prs):
    from lxml import etree
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu

    slide = prs.slides.add_slide(prs.slide_layouts[6])
    slide.shapes.add_shape(MSO_SHAPE.RECTANGLE, Emu(0), Emu(0), Emu(100), Emu(100)).text_frame.text = "before"
    ns_p = "http://schemas.openxmlformats.org/presentationml/2006/main"
    ns_r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    tree = slide.shapes._spTree
    etree.SubElement(tree, f"{{{ns_p}}}contentPart", {f"{{{ns_r}}}id": "rId99"})
    group = slide.shapes.add_group_shape()
    member = group.shapes.add_shape(MSO_SHAPE.RECTANGLE, Emu(0), Emu(0), Emu(100), Emu(100))
    member.text_frame.text = "inside"
    group._element.nvGrpSpPr.cNvPr.set("hidden", "1")


def test_unrepresented_elements_and_hidden_groups():
    content = export(deck(group_hidden_and_foreign))[1]["content"]
    shapes = content["slides"][0]["shapes"]
    assert [(s["id"], s["kind"]) for s in shapes] == [("s0.h0", "shape"), ("s0.x0", "unknown")]
    unknown = shapes[1]
    assert unknown["anchor"]["kind"] == "sourcePart"
    assert unknown["object"]["kind"] == "unknown" and unknown["object"]["element"] == "p:contentPart"
    messages = [d["message"] for d in content["diagnostics"]]
    assert "p:contentPart in the shape tree is not represented in the export." in messages
    assert "1 hidden shape(s) on this slide were not exported; set includeHiddenShapes to export them." in messages
    shown = export(deck(group_hidden_and_foreign), {"includeHiddenShapes": True})[1]["content"]
    group = shown["slides"][0]["shapes"][2]
    assert group["id"] == "s0.h1" and group["hidden"] is True
    assert [(c["id"], c["hidden"]) for c in group["children"]] == [("s0.h1.h0", True)]


ALLOCATION_FAILURE_SCRIPT = r'''
import io, json, resource
import _velmarquinth_pptx as m
from pptx import Presentation
from pptx.util import Emu

prs = Presentation()
for k in range(8):
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    slide.shapes.add_textbox(Emu(0), Emu(0), Emu(100), Emu(100)).text_frame.text = ("word %d " % k) * 500000
out = io.BytesIO()
prs.save(out)
data = out.getvalue()
deck = m.Presentation.open(data)
version = deck.version()


def address_space():
    for line in open("/proc/self/status"):
        if line.startswith("VmSize:"):
            return int(line.split()[1]) * 1024


_, hard = resource.getrlimit(resource.RLIMIT_AS)
options = json.dumps({"maxBytes": 67108864})
calls = [lambda: m.export_pptx_structured_json(data, options), lambda: m.export_pptx_markdown_json(data, options),
         lambda: deck.export_structured_json(options), lambda: deck.export_markdown_json(options)]
outcomes = []
for call in calls:
    resource.setrlimit(resource.RLIMIT_AS, (address_space() + 48 * 1024 * 1024, hard))
    try:
        call()
        outcomes.append("ok")
    except MemoryError:
        outcomes.append("MemoryError")
    resource.setrlimit(resource.RLIMIT_AS, (hard, hard))
    outcomes.append(json.loads(call())["ok"])
print(json.dumps({"outcomes": outcomes, "same_version": deck.version() == version}))
'''


def test_allocation_failure_raises_memory_error_and_the_next_call_works():
    """Under an address-space limit the exports fail with MemoryError, never an abort; without it, the same
    calls on the same deck answer again."""
    import subprocess
    import sys

    run = subprocess.run([sys.executable, "-c", ALLOCATION_FAILURE_SCRIPT], capture_output=True, text=True,
                         timeout=600)
    assert run.returncode == 0, run.stderr[-2000:]
    answer = json.loads(run.stdout.strip().splitlines()[-1])
    assert answer == {"outcomes": ["MemoryError", True] * 4, "same_version": True}

"""Markdown rendering of structured content, for decks written by python-pptx."""
import io
import json
import re

import pytest

import _velmarquinth_pptx as m
from test_structured_export import deck, formatted_runs, many_pictures, merged_table, title_deck

P = m.Presentation


def markdown(data, options=None):
    return json.loads(m.export_pptx_markdown_json(data, json.dumps(options or {})))


def test_title_slide_three_ways():
    data = deck(title_deck)
    expected = "<!-- pptx-export:0 -->\n## Slide 1\n\n<!-- pptx-export:1 -->\n### Hello\n"
    answer = markdown(data)
    assert answer["ok"] is True
    assert answer["content"]["markdown"] == expected
    assert answer["content"]["anchors"][0] == {"anchor": {"kind": "slide", "slideId": "slide:0:256"},
                                               "marker": "pptx-export:0"}
    content = m.export_pptx_structured_json(data, "{}")
    rendered = json.loads(m.render_pptx_markdown_json(json.dumps(json.loads(content)["content"]), "{}"))
    assert rendered == answer
    method = json.loads(P.open(data).export_markdown_json("{}"))
    assert list(method) == ["content", "ok", "version"]
    assert method["content"]["markdown"] == expected
    empty = json.loads(m.render_pptx_markdown_json('[1,"session","shapeTree",[false,false,false,false,true],[],[],false]',
                                                   "{}"))
    assert empty == {"content": {"anchors": [], "diagnostics": [], "markdown": "", "truncated": False}, "ok": True}


def text_deck(texts):
    def build(prs):
        from pptx.util import Emu

        slide = prs.slides.add_slide(prs.slide_layouts[6])
        frame = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame
        frame.text = texts[0]
        for text in texts[1:]:
            frame.add_paragraph().text = text
    return deck(build)


@pytest.mark.parametrize("text, rendered", [
    ("1. x", "1\\. x"), ("# x", "\\# x"), ("a*b_c[d]", "a\\*b\\_c\\[d\\]"), ("Hi!", "Hi\\!"), ("&amp", "\\&amp"),
])
def test_body_text_never_becomes_markup(text, rendered):
    body = markdown(text_deck([text]))["content"]["markdown"]
    assert body.endswith("-->\n" + rendered + "\n")


def test_runs_marks_links_tables_pictures():
    body = markdown(deck(formatted_runs))["content"]["markdown"]
    assert "a **w** b" in body
    assert "[site](https://example.com/)" in body
    table = markdown(deck(merged_table))["content"]
    assert "<table>" in table["markdown"] and 'colspan="2" rowspan="2"' in table["markdown"]

    def simple_table(prs):
        from pptx.util import Emu

        slide = prs.slides.add_slide(prs.slide_layouts[6])
        shape = slide.shapes.add_table(2, 2, Emu(0), Emu(0), Emu(2000000), Emu(1000000))
        for r in range(2):
            for c in range(2):
                shape.table.cell(r, c).text = f"{r}{c}"
    pipe = markdown(deck(simple_table))["content"]["markdown"]
    assert "| --- | --- |" in pipe and "00 |" in pipe
    def bare_picture(prs):
        many_pictures(prs)
        for shape in prs.slides[0].shapes:
            shape._element.nvPicPr.cNvPr.attrib.pop("descr", None)
    pictures = markdown(deck(bare_picture))["content"]["markdown"]
    assert "![picture]()" in pictures


def test_merged_away_text_is_reported():
    def build(prs):
        merged_table(prs)
        table = prs.slides[0].shapes[0].table
        table.cell(0, 1).text_frame.text = "hidden"

    content = markdown(deck(build))["content"]
    codes = [d["code"] for d in content["diagnostics"]]
    assert "merge-continuation-content-omitted" in codes


def test_content_errors_and_options():
    data = deck(title_deck)
    content = json.loads(m.export_pptx_structured_json(data, "{}"))["content"]
    twice = dict(content, slides=content["slides"] * 2)
    assert m.render_pptx_markdown_json(json.dumps(twice), "{}") == (
        '{"failure":{"code":"invalid-content","message":"id s0 occurs more than once","target":null},"ok":false}')
    short = json.loads(json.dumps(content))
    short["slides"][0]["shapes"][0]["stories"][0]["paragraphs"][0]["runs"][0]["text"] = "Hell"
    failure = json.loads(m.render_pptx_markdown_json(json.dumps(short), "{}"))["failure"]
    assert failure["message"] == "a run of paragraph s0.h0.t0.p0 does not match its range"
    with pytest.raises(ValueError) as raised:
        m.render_pptx_markdown_json(json.dumps(dict(content, schemaVersion=2)), "{}")
    assert str(raised.value).startswith("invalid structured content: structured content schema version 2 is not "
                                        "supported; expected 1")
    with pytest.raises(ValueError) as raised:
        m.render_pptx_markdown_json(json.dumps(content), "[2048,1]")
    assert str(raised.value).startswith("invalid Markdown options: ")
    with pytest.raises(ValueError) as raised:
        m.render_pptx_markdown_json("{}", "[2048,1]")
    assert str(raised.value).startswith("invalid structured content: ")
    for limit, code in ((1023, "invalid-options"), (67108865, "limit-exceeded")):
        refused = json.loads(m.render_pptx_markdown_json(json.dumps(content), json.dumps({"maxBytes": limit})))
        assert refused["failure"]["code"] == code


def test_small_limit_keeps_whole_blocks():
    content = json.loads(m.export_pptx_structured_json(deck(many_pictures), "{}"))["content"]
    answer = json.loads(m.render_pptx_markdown_json(json.dumps(content), '{"maxBytes":1024}'))["content"]
    assert len(answer["markdown"].encode()) <= 1024
    assert answer["truncated"] is True
    assert answer["diagnostics"][-1] == {
        "anchor": None, "code": "truncated",
        "message": "The Markdown stopped at its byte limit; content after this point is not included.",
        "severity": "warning"}
    markers = [a["marker"] for a in answer["anchors"]]
    assert markers == [f"pptx-export:{k}" for k in range(len(markers))]
    for marker in markers:
        assert answer["markdown"].count(f"<!-- {marker} -->") == 1


def test_nested_list_items_step_one_level_at_a_time():
    from lxml import etree

    def build(prs):
        from pptx.util import Emu

        slide = prs.slides.add_slide(prs.slide_layouts[6])
        frame = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame
        ns = "http://schemas.openxmlformats.org/drawingml/2006/main"
        frame.text = "intro"
        for text, level in (("top", 0), ("deep", 2)):
            p = frame.add_paragraph()
            p.text = text
            p.level = level
            etree.SubElement(p._p.get_or_add_pPr(), f"{{{ns}}}buChar", char="•")
    body = markdown(deck(build))["content"]["markdown"]
    assert "\n- top\n" in body
    assert "\n    - deep\n" in body  # one level under "top", not two


HOSTILE = ["<script>alert(1)</script>", "<img src=x onerror=alert(1)>", "</td></tr></table>", "| a | b |", "-->",
           "Topic #", "a\n\nb", "[x](javascript:alert(1))"]


@pytest.mark.parametrize("text", HOSTILE)
def test_hostile_texts_stay_text_for_a_gfm_parser(text):
    cmarkgfm = pytest.importorskip("cmarkgfm")

    def build(prs):
        from pptx.util import Emu

        slide = prs.slides.add_slide(prs.slide_layouts[5])
        slide.shapes.title.text = text
        body = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame
        body.text = text
        run = body.add_paragraph().add_run()
        run.text = text
        run.hyperlink.address = "javascript:alert(1)"
        table = slide.shapes.add_table(1, 2, Emu(0), Emu(0), Emu(2000000), Emu(500000)).table
        table.cell(0, 0).text = text
        table.cell(0, 1).text = "x"
        slide.notes_slide.notes_text_frame.text = text

    answer = markdown(deck(build), {"includeNotes": True})["content"]
    html = cmarkgfm.github_flavored_markdown_to_html(answer["markdown"], options=cmarkgfm.Options.CMARK_OPT_UNSAFE)
    allowed = {"h2", "h3", "p", "strong", "em", "u", "sup", "sub", "table", "thead", "tbody", "tr", "th", "td",
               "blockquote", "ul", "ol", "li", "br", "a", "del"}
    for tag, attributes in re.findall(r"<([a-zA-Z][a-zA-Z0-9]*)([^>]*)>", html):
        assert tag in allowed, (tag, html)
        for name, value in re.findall(r'([a-zA-Z-]+)="([^"]*)"', attributes):
            assert name in ("colspan", "rowspan", "align", "href"), (name, html)
            if name == "href":
                assert value.split(":")[0].lower() in ("http", "https", "mailto"), value
    assert html.count("<!-- pptx-export:") == len(answer["anchors"])
    # The table keeps its two columns, as a pipe table or as HTML.
    assert len(re.findall(r"<th[ >]", html)) == 2 or len(re.findall(r"<td[ >]", html)) == 2
    # The text still shows.
    visible = re.sub(r"<[^>]+>", "", html).replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
    assert text.split("\n")[0].strip() in visible

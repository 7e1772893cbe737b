"""Markdown rendering of structured content, for decks written by python-pptx."""
import io
import json
import re

import pytest

import _velmarquinth_pptx as m
from edit_fixtures import tiny_png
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
# Places a hostile text shows as text: slide name, title, body, list item, pipe cell, HTML cell, notes, comment
# author, date and text, the description of an element the export does not represent, and a run linked to it.
SHOWN_AS_TEXT = 12


def hostile_deck(text):
    """One slide with `text` in every place the Markdown writes deck text: also as a link target, as the
    alternative text of two pictures (description, then title), beside an element name holding "--"."""
    from xml.sax.saxutils import escape, quoteattr

    from lxml import etree
    from pptx.util import Emu
    from save_support import PRESENTATION_ML, patch_package, text_of, with_override, with_relationship

    def build(prs):
        slide = prs.slides.add_slide(prs.slide_layouts[5])
        slide._element.cSld.set("name", text)
        slide.shapes.title.text = text
        body = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(3000000), Emu(1000000)).text_frame
        body.text = text
        item = body.add_paragraph()
        item.text = text
        etree.SubElement(item._p.get_or_add_pPr(), "{http://schemas.openxmlformats.org/drawingml/2006/main}buChar",
                         char="•")
        run = body.add_paragraph().add_run()
        run.text = text
        run.hyperlink.address = "javascript:alert(1)"
        target = body.add_paragraph().add_run()
        target.text = "link"
        target.hyperlink.address = text
        pipe = slide.shapes.add_table(1, 2, Emu(0), Emu(0), Emu(2000000), Emu(500000)).table
        pipe.cell(0, 0).text = text
        pipe.cell(0, 1).text = "x"
        merged = slide.shapes.add_table(2, 2, Emu(0), Emu(0), Emu(2000000), Emu(500000)).table
        merged.cell(0, 0).merge(merged.cell(0, 1))
        merged.cell(0, 0).text = "head"
        merged.cell(1, 0).text = text
        for attribute in ("descr", "title"):
            picture = slide.shapes.add_picture(io.BytesIO(tiny_png()), Emu(0), Emu(0), Emu(1000), Emu(1000))
            properties = picture._element.nvPicPr.cNvPr
            properties.attrib.pop("descr", None)
            properties.set(attribute, text)
        foreign = etree.SubElement(slide.shapes._spTree, "{urn:x-hostile}a--b--", nsmap={"v": "urn:x-hostile"})
        etree.SubElement(foreign, "{http://schemas.openxmlformats.org/presentationml/2006/main}cNvPr",
                         id="99", name="n", descr=text)
        slide.notes_slide.notes_text_frame.text = text

    data = deck(build)
    comments = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<p:cmLst xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
                f'<p:cm authorId="0" dt={quoteattr(text)} idx="1"><p:pos x="10" y="10"/>'
                f"<p:text>{escape(text)}</p:text></p:cm></p:cmLst>")
    authors = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               '<p:cmAuthorLst xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
               f'<p:cmAuthor id="0" name={quoteattr(text)} initials="A" lastIdx="1" clrIdx="0"/></p:cmAuthorLst>')
    types = with_override(text_of(data, "[Content_Types].xml"), "ppt/comments/comment1.xml",
                          PRESENTATION_ML + "comments+xml")
    types = with_override(types, "ppt/commentAuthors.xml", PRESENTATION_ML + "commentAuthors+xml")
    return patch_package(data, {
        "[Content_Types].xml": types,
        "ppt/_rels/presentation.xml.rels": with_relationship(
            text_of(data, "ppt/_rels/presentation.xml.rels"), "rId90", "commentAuthors", "commentAuthors.xml"),
        "ppt/slides/_rels/slide1.xml.rels": with_relationship(
            text_of(data, "ppt/slides/_rels/slide1.xml.rels"), "rId90", "comments", "../comments/comment1.xml"),
        "ppt/comments/comment1.xml": comments,
        "ppt/commentAuthors.xml": authors,
    })


@pytest.mark.parametrize("text", HOSTILE)
def test_hostile_texts_stay_text_in_every_place_for_a_gfm_parser(text):
    cmarkgfm = pytest.importorskip("cmarkgfm")
    import html as html_text

    from peer_texts import words

    answer = markdown(hostile_deck(text), {"includeNotes": True, "includeComments": True})["content"]
    html = cmarkgfm.github_flavored_markdown_to_html(answer["markdown"], options=cmarkgfm.Options.CMARK_OPT_UNSAFE)
    allowed = {"h2", "h3", "p", "strong", "em", "u", "sup", "sub", "table", "thead", "tbody", "tr", "th", "td",
               "blockquote", "ul", "ol", "li", "br", "a", "del", "img"}
    for tag, attributes in re.findall(r"<([a-zA-Z][a-zA-Z0-9]*)([^>]*)>", html):
        assert tag in allowed, (tag, html)
        for name, value in re.findall(r'([a-zA-Z-]+)="([^"]*)"', attributes):
            assert name in ("colspan", "rowspan", "align", "href", "src", "alt"), (name, html)
            if name == "href":
                assert value.split(":")[0].lower() in ("http", "https", "mailto"), value
            if name == "src":
                assert value == "", value
    # Every comment is one of ours, whole: markers, and the placeholder naming the element.
    comments = re.findall(r"<!--(.*?)-->", html, flags=re.S)
    assert html.count("<!--") == len(comments) and html.count("-->") == len(comments)
    assert [c for c in comments if c.startswith(" pptx-export:")] == [
        f" pptx-export:{k} " for k in range(len(answer["anchors"]))]
    assert [c for c in comments if not c.startswith(" pptx-export:")] == [" pptx-unsupported: v:a- -b- - "]
    # Both tables keep their two columns, as a pipe table or as HTML.
    tables = re.findall(r"<table>.*?</table>", html, flags=re.S)
    assert len(tables) == 2
    for table in tables:
        first_row = re.search(r"<tr>.*?</tr>", table, flags=re.S).group(0)
        spans = [int(span or 1) for span in re.findall(r'<t[hd](?: colspan="(\d+)")?[^>]*>', first_row)]
        assert sum(spans) == 2, table
    # The text still shows wherever it was written, and is the pictures' alternative text.
    visible = words(html_text.unescape(re.sub(r"<[^>]+>", " ", re.sub(r"<!--.*?-->", " ", html, flags=re.S))))
    assert visible.count(words(text)) >= SHOWN_AS_TEXT, visible
    alts = [words(html_text.unescape(alt)) for alt in re.findall(r'alt="([^"]*)"', html)]
    assert alts == [words(text)] * 2

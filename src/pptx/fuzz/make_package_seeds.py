#!/usr/bin/env python3
"""Writes the seed decks of the package_load fuzz target: a few small decks
made with python-pptx, plus hand-made packages that reach the loader's edges
(notes, masters named out of order, unsafe targets, missing content types)."""
import io
import sys
import zipfile
from pathlib import Path

from pptx import Presentation
from pptx.util import Inches

OUT = Path(__file__).resolve().parent / "corpus" / "package_load"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def python_pptx_decks():
    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[1])
    slide.shapes.title.text = "Title"
    slide.placeholders[1].text = "Body\nsecond line"
    slide.notes_slide.notes_text_frame.text = "A\nB"
    yield "notes.pptx", prs

    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    box = slide.shapes.add_textbox(Inches(1), Inches(1), Inches(3), Inches(1))
    box.text_frame.text = "box"
    slide.shapes.add_table(2, 2, Inches(1), Inches(3), Inches(4), Inches(1))
    slide.shapes.add_connector(1, Inches(0), Inches(0), Inches(1), Inches(1))
    yield "table_connector.pptx", prs


def rels(*items):
    body = "".join(
        f'<Relationship Id="{i}" Type="{REL}{t}" Target="{target}"{mode}/>' for i, t, target, mode in items)
    return f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{body}</Relationships>'


def hand_made(parts):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts:
            archive.writestr(name, text)
    return buffer.getvalue()


def minimal(extra=(), slide_ids="", pres_rels=None):
    parts = [
        ("[Content_Types].xml", '<Types><Default Extension="xml" ContentType="application/xml"/>'
                                '<Default Extension="PNG" ContentType="image/png"/></Types>'),
        ("_rels/.rels", rels(("rId1", "officeDocument", "ppt/presentation.xml", ""))),
        ("ppt/presentation.xml", f'<p:presentation xmlns:p="p" xmlns:r="r"><p:sldSz cx="0" cy="5"/>'
                                 f'<p:sldIdLst>{slide_ids}</p:sldIdLst></p:presentation>'),
    ]
    if pres_rels:
        parts.append(("ppt/_rels/presentation.xml.rels", pres_rels))
    return parts + list(extra)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, prs in python_pptx_decks():
        buffer = io.BytesIO()
        prs.save(buffer)
        (OUT / name).write_bytes(buffer.getvalue())
    sample = Path(__file__).resolve().parents[3] / "samples" / "sample.pptx"
    if sample.exists():
        (OUT / "sample.pptx").write_bytes(sample.read_bytes())
    slide = ('<p:sld xmlns:p="p" xmlns:a="a" show="0"><p:cSld name="s"><p:spTree><p:cxnSp/></p:spTree></p:cSld>'
             '<p:clrMapOvr><a:overrideClrMapping bg1="dk1"/></p:clrMapOvr></p:sld>')
    notes = ('<p:notes xmlns:p="p" xmlns:a="a"><p:cSld><p:spTree><p:sp><p:nvSpPr><p:nvPr><p:ph type="body"/>'
             '</p:nvPr></p:nvSpPr><p:txBody><a:p><a:r><a:t>A</a:t></a:r><a:br/><a:r><a:t>B</a:t></a:r></a:p>'
             '</p:txBody></p:sp></p:spTree></p:cSld></p:notes>')
    text_shape = ('<p:sp><p:nvSpPr><p:cNvPr id="2" name="T"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody>'
                  '<a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Hello</a:t></a:r><a:br/><a:fld id="f" type="slidenum"/>'
                  '</a:p></p:txBody></p:sp>')
    diagram_frame = ('<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="5" name="D"/></p:nvGraphicFramePr><a:graphic>'
                     '<a:graphicData uri="dgm"><dgm:relIds xmlns:dgm="dgm" r:dm="rId4"/></a:graphicData></a:graphic>'
                     '</p:graphicFrame>')
    content_slide = ('<p:sld xmlns:p="p" xmlns:a="a" xmlns:r="r"><p:cSld><p:bg><p:bgPr><a:blipFill><a:blip r:embed="rId2"/>'
                     '</a:blipFill></p:bgPr></p:bg><p:spTree>' + text_shape + '<p:grpSp>' + diagram_frame +
                     '</p:grpSp></p:spTree></p:cSld></p:sld>')
    content_master = ('<p:sldMaster xmlns:p="p" xmlns:a="a"><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/>'
                      '</p:bgRef></p:bg><p:spTree><p:cxnSp/></p:spTree></p:cSld><p:clrMap bg1="dk1" tx1="lt1"/>'
                      '<p:txStyles><p:titleStyle><a:lvl1pPr algn="l"/></p:titleStyle></p:txStyles></p:sldMaster>')
    content_theme = ('<a:theme xmlns:a="a" xmlns:r="r" name="T"><a:themeElements><a:fmtScheme><a:fillStyleLst>'
                     '<a:solidFill/><a:pattFill/></a:fillStyleLst><a:lnStyleLst><a:ln w="9525"/><a:extLst/></a:lnStyleLst>'
                     '<a:bgFillStyleLst><a:solidFill/><a:blipFill><a:blip r:embed="rId7"/></a:blipFill></a:bgFillStyleLst>'
                     '</a:fmtScheme></a:themeElements></a:theme>')
    seeds = {
        "minimal.zip": minimal(),
        "no_content_types.zip": minimal()[1:],
        "slide_notes_media.zip": minimal(
            [("ppt/slides/slide1.xml", slide),
             ("ppt/slides/_rels/slide1.xml.rels", rels(("rId1", "notesSlide", "../notesSlides/notesSlide1.xml", ""),
                                                        ("rId2", "hyperlink", "mailto:x@y.test", ' TargetMode="External"'),
                                                        ("rId3", "diagramDrawing", "../diagrams/drawing1.xml", ""))),
             ("ppt/notesSlides/notesSlide1.xml", notes),
             ("ppt/diagrams/drawing1.xml", '<d:drawing xmlns:d="d"><d:spTree/></d:drawing>'),
             ("ppt/media/image1.png", "png"),
             ("ppt/tableStyles.xml", '<a:tblStyleLst xmlns:a="a" def="{X}"><a:tblStyle styleId="{X}"/></a:tblStyleLst>')],
            '<p:sldId id="256" r:id="rId2"/>', rels(("rId2", "slide", "slides/slide1.xml", ""))),
        "content_readers.zip": minimal(
            [("ppt/slides/slide1.xml", content_slide),
             ("ppt/slides/_rels/slide1.xml.rels", rels(("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", ""),
                                                        ("rId2", "image", "../media/image1.png", ""),
                                                        ("rId3", "comments", "../comments/comment1.xml", ""),
                                                        ("rId4", "diagramData", "../diagrams/data1.xml", ""),
                                                        ("rId5", "diagramDrawing", "../diagrams/drawing1.xml", ""))),
             ("ppt/slideLayouts/slideLayout1.xml", '<p:sldLayout xmlns:p="p"><p:clrMapOvr>'
                                                   '<p:overrideClrMapping bg1="lt1"/></p:clrMapOvr></p:sldLayout>'),
             ("ppt/slideMasters/slideMaster1.xml", content_master),
             ("ppt/slideMasters/_rels/slideMaster1.xml.rels",
              rels(("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", ""),
                   ("rId2", "theme", "../theme/theme1.xml", ""))),
             ("ppt/theme/theme1.xml", content_theme),
             ("ppt/theme/_rels/theme1.xml.rels", rels(("rId7", "image", "../media/image1.png", ""))),
             ("ppt/diagrams/drawing1.xml", '<d:drawing xmlns:d="d" xmlns:a="a"><d:spTree>' + text_shape.replace("p:", "d:")
              + '</d:spTree></d:drawing>'),
             ("ppt/comments/comment1.xml", '<p:cmLst xmlns:p="p"><p:cm authorId="0" idx="1"><p:pos x="1" y="2"/>'
                                           '<p:text>Note</p:text></p:cm></p:cmLst>'),
             ("ppt/commentAuthors.xml", '<p:cmAuthorLst xmlns:p="p"><p:cmAuthor id="0" name="Ann" initials="A"/>'
                                        '</p:cmAuthorLst>'),
             ("ppt/media/image1.png", "png")],
            '<p:sldId id="256" r:id="rId2"/>',
            rels(("rId1", "slideMaster", "slideMasters/slideMaster1.xml", ""), ("rId2", "slide", "slides/slide1.xml", ""),
                 ("rId3", "commentAuthors", "commentAuthors.xml", ""))),
        "unsafe_target.zip": minimal([("ppt/slides/_rels/slide1.xml.rels",
                                       rels(("rId1", "image", "../../../x.xml", "")))]),
    }
    for name, parts in seeds.items():
        (OUT / name).write_bytes(hand_made(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())

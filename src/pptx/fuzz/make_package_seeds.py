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
        "unsafe_target.zip": minimal([("ppt/slides/_rels/slide1.xml.rels",
                                       rels(("rId1", "image", "../../../x.xml", "")))]),
    }
    for name, parts in seeds.items():
        (OUT / name).write_bytes(hand_made(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())

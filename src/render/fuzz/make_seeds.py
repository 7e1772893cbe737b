#!/usr/bin/env python3
"""Writes the render_slides seed decks: small decks built with the scene
tests' deck builder, each leaning on one hostile corner (deep and turned
groups, extreme geometry, a diagram drawing that frames itself, tables with
spans, split presets with shadows, pictures)."""
import io
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tests" / "python"))

import scene_decks as d  # noqa: E402

OUT = HERE / "corpus" / "render_slides"
INCH = 914400


def deep_groups():
    inner = d.sp(2, "leaf", rot=5400000)
    for level in range(30):  # the reader keeps 32 levels of groups
        inner = d.group(10 + level, "g", [inner], rot=600000 * level, flip=' flipH="1"' if level % 3 else "",
                        ch=(0, 0, 0, 914400) if level % 5 == 0 else None)
    return d.build_deck([{"shapes": inner}])


def extreme_geometry():
    shapes = (d.sp(2, "huge", x=9223372036854775807, y=-9223372036854775808, cx=9223372036854775807, cy=1)
              + d.sp(3, "turned", rot=2147483647)
              + d.sp(4, "adj", geometry="roundRect").replace("<a:avLst/>", '<a:avLst><a:gd name="adj" fmla="val 2147483647"/></a:avLst>')
              + d.sp(5, "cube", geometry="cube", sppr='<a:solidFill><a:srgbClr val="3366CC"/></a:solidFill>'
                     '<a:effectLst><a:outerShdw blurRad="9223372036854775807" dist="-9223372036854775808" dir="2147483647" '
                     'sx="0" algn="tl"><a:srgbClr val="000000"/></a:outerShdw></a:effectLst>'))
    return d.build_deck([{"shapes": shapes}], size=(12700, 19050))


def self_framing_diagram():
    frame = d.frame(3, "Diagram", d.DIAGRAM_URI,
                    '<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" '
                    'r:dm="rIdD1" r:lo="rIdD2" r:qs="rIdD3" r:cs="rIdD4"/>')
    drawing = (f'<?xml version="1.0" encoding="UTF-8"?><dsp:drawing {d.NS} '
               'xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram"><dsp:spTree>'
               '<dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>'
               f'{frame}</dsp:spTree></dsp:drawing>')
    deck = d.build_deck([{"shapes": frame, "rels": [("rIdD1", "diagramData", "../diagrams/data1.xml"),
                                                    ("rIdDW", "diagramDrawing", "../diagrams/drawing1.xml")]}],
                        extra_parts={"ppt/diagrams/drawing1.xml": ("application/vnd.ms-office.drawingml.diagramDrawing+xml",
                                                                   drawing.encode())})
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(deck)) as source, zipfile.ZipFile(out, "w") as target:
        for info in source.infolist():
            target.writestr(info, source.read(info))
        target.writestr("ppt/diagrams/_rels/drawing1.xml.rels",
                        d.rels([("rIdD1", "diagramData", "data1.xml"), ("rIdDW", "diagramDrawing", "drawing1.xml")]))
    return out.getvalue()


def tables_and_pictures():
    border = '<a:lnR w="12700"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:lnR>'
    rows = [(0, [d.cell("a", border, ' gridSpan="5" rowSpan="3"'), d.cell("b", attrs=' hMerge="1"')]),
            (0, [d.cell("c", attrs=' vMerge="1"'), d.cell("d"), d.cell("e"), d.cell("f")])]
    table = d.frame(2, "T", d.TABLE_URI, d.table([INCH, 0, -5], rows), cx=INCH, cy=0)
    picture = d.pic(3, "P", "rIdMa.png", src_rect='<a:srcRect l="-20000" r="150000"/>', geometry="star5")
    fill = '<a:blipFill><a:blip r:embed="rIdMa.png"/><a:tile sx="0" sy="-100000"/></a:blipFill>'
    return d.build_deck([{"shapes": table + picture + d.sp(4, "F", geometry="ellipse", sppr=fill),
                          "bg": '<p:bgRef idx="1002"><a:srgbClr val="00FF00"/></p:bgRef>'}],
                        media={"a.png": d.png_bytes(dpi=300)})


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, build in [("deep_groups", deep_groups), ("extreme_geometry", extreme_geometry),
                        ("self_framing_diagram", self_framing_diagram), ("tables_and_pictures", tables_and_pictures)]:
        (OUT / f"{name}.pptx").write_bytes(build())


if __name__ == "__main__":
    main()

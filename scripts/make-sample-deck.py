#!/usr/bin/env python3
"""Writes samples/sample.pptx: a small deck for the README demo and smoke tests.

Built with python-pptx (an independent .pptx library) so the bytes are
reproducible from this script alone.
"""
import sys
from pathlib import Path

from pptx import Presentation
from pptx.chart.data import CategoryChartData
from pptx.dml.color import RGBColor
from pptx.enum.chart import XL_CHART_TYPE
from pptx.enum.shapes import MSO_SHAPE
from pptx.util import Emu, Inches, Pt

OUT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "samples" / "sample.pptx"


def build():
    prs = Presentation()
    prs.slide_width, prs.slide_height = Emu(12192000), Emu(6858000)

    title = prs.slides.add_slide(prs.slide_layouts[0])
    title.shapes.title.text = "Quarterly review"
    title.placeholders[1].text = "Sample deck for the velmarquinth-pptx demo"

    bullets = prs.slides.add_slide(prs.slide_layouts[1])
    bullets.shapes.title.text = "Highlights"
    body = bullets.placeholders[1].text_frame
    body.text = "Revenue grew 12 %"
    for text, level in [("Europe led the growth", 1), ("Costs stayed flat", 0), ("Héllo, wörld — UTF-8 text", 0)]:
        p = body.add_paragraph()
        p.text, p.level = text, level
    bullets.notes_slide.notes_text_frame.text = "Speaker notes\nsecond line"

    shapes = prs.slides.add_slide(prs.slide_layouts[5])
    shapes.shapes.title.text = "Shapes and a table"
    box = shapes.shapes.add_shape(MSO_SHAPE.ROUNDED_RECTANGLE, Inches(0.5), Inches(1.5), Inches(3), Inches(1.5))
    box.fill.solid()
    box.fill.fore_color.rgb = RGBColor(0x44, 0x72, 0xC4)
    box.line.color.rgb = RGBColor(0x2F, 0x55, 0x97)
    box.line.width = Pt(2)
    run = box.text_frame.paragraphs[0].add_run()
    run.text, run.font.bold, run.font.size = "Bold text", True, Pt(20)
    shapes.shapes.add_shape(MSO_SHAPE.RIGHT_ARROW, Inches(4), Inches(1.8), Inches(2), Inches(1))
    table = shapes.shapes.add_table(3, 3, Inches(6.5), Inches(1.5), Inches(5), Inches(1.5)).table
    for r in range(3):
        for c in range(3):
            table.cell(r, c).text = f"r{r}c{c}"
    table.cell(1, 0).merge(table.cell(2, 0))

    chart_slide = prs.slides.add_slide(prs.slide_layouts[5])
    chart_slide.shapes.title.text = "A chart"
    data = CategoryChartData()
    data.categories = ["Q1", "Q2", "Q3", "Q4"]
    data.add_series("Sales", (1.0, 2.5, 3.2, 4.8))
    chart_slide.shapes.add_chart(XL_CHART_TYPE.COLUMN_CLUSTERED, Inches(1), Inches(1.5), Inches(8), Inches(4.5), data)

    OUT.parent.mkdir(parents=True, exist_ok=True)
    prs.save(OUT)
    return OUT


if __name__ == "__main__":
    print(build())

#!/usr/bin/env python3
"""Writes the seed inputs of the chart_records fuzz target: the chart
records (package JSON) of small python-pptx decks of every chart family,
one file per chart. Run with the module and pycrdt installed."""
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tests" / "python"))

import chart_decks as cd  # noqa: E402
import _velmarquinth_pptx as vmq  # noqa: E402
from pptx.chart.data import BubbleChartData, XyChartData  # noqa: E402
from pptx.enum.chart import XL_CHART_TYPE as T  # noqa: E402
from pycrdt import Doc, Map  # noqa: E402


def charts(data):
    deck = vmq.Presentation.open_collaborative(data, client_id=7)
    doc = Doc()
    doc.apply_update(deck.state_as_update())
    text = doc.get("pptx:meta", type=Map)["packageJson"]
    return [c["chart"] for c in json.loads(str(text))["charts"]]


def main():
    out = HERE / "corpus" / "chart_records"
    out.mkdir(parents=True, exist_ok=True)
    category = cd.category_data(["Q1", "Q2", "Q3"], ("A", (10, 20, 35)), ("B", (5, -15, None)))
    xy = XyChartData()
    s = xy.add_series("XY")
    for x, y in ((1, 2), (3, 5), (4, 1)):
        s.add_data_point(x, y)
    bubbles = BubbleChartData()
    b = bubbles.add_series("B")
    for x, y, z in ((1, 2, 3), (2, 3, 1)):
        b.add_data_point(x, y, z)
    kinds = [T.COLUMN_CLUSTERED, T.BAR_STACKED, T.COLUMN_STACKED_100, T.LINE_MARKERS, T.PIE, T.DOUGHNUT,
             T.AREA_STACKED, T.RADAR_FILLED, T.RADAR_MARKERS]
    specs = [(k, category, None) for k in kinds] + [(T.XY_SCATTER, xy, None), (T.BUBBLE, bubbles, None)]
    for n, chart in enumerate(charts(cd.deck_with_charts(*specs))):
        (out / f"chart_{n:02d}.json").write_text(json.dumps(chart, separators=(",", ":")))


if __name__ == "__main__":
    main()

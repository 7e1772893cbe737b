"""Opening decks with charts: the package load, which reads every chart
part into the chart records, for the corpus decks that hold charts and for a
generated deck of one chart with 4 series of 2,000 points.

Ours: bench_load (best of a few rounds). The peer: python-pptx opening the
same deck and reading every chart's series names, categories and values
(its charts are parsed lazily, so reading them is what makes it comparable).
"""
import io
import json
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

ROUNDS = 3
OUR_ROUNDS = 5


def peer_read(path):
    from pptx import Presentation

    prs = Presentation(str(path))
    count = 0
    for slide in prs.slides:
        for shape in slide.shapes:
            if getattr(shape, "has_chart", False) and shape.has_chart:
                for plot in shape.chart.plots:
                    list(plot.categories)
                    for series in plot.series:
                        series.name
                        count += len(series.values)
    return count


def peer_time(path):
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        try:
            peer_read(path)
        except Exception:  # a chart python-pptx cannot read is no benchmark input
            return None
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def generated_deck(path):
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "python"))
    import chart_decks as cd
    from pptx.enum.chart import XL_CHART_TYPE

    categories = [f"C{i}" for i in range(2000)]
    series = [(f"S{s}", [float((i * 7 + s) % 500) for i in range(2000)]) for s in range(4)]
    path.write_bytes(cd.deck_with_charts((XL_CHART_TYPE.LINE, cd.category_data(categories, *series), None)))


def has_chart(path):
    try:
        with zipfile.ZipFile(path) as z:
            return any(n.startswith("ppt/charts/chart") for n in z.namelist())
    except zipfile.BadZipFile:
        return False


def rows(ctx):
    with tempfile.TemporaryDirectory() as tmp:
        generated = Path(tmp) / "generated-chart.pptx"
        generated_deck(generated)
        decks = [d for d in sorted(Path(ctx.corpus).glob("*.pptx")) if has_chart(d)]
        out = subprocess.run([str(ctx.binary("bench_load")), str(OUR_ROUNDS)] + [str(d) for d in decks + [generated]],
                             check=True, capture_output=True, text=True).stdout
        ours = {}
        for line in out.splitlines():
            record = json.loads(line)
            if record.get("ok"):
                ours[record["deck"]] = record["seconds"]
        peer = {str(d): peer_time(d) for d in decks + [generated]}
        corpus = [str(d) for d in decks if str(d) in ours and peer.get(str(d))]
        if corpus:
            yield {"benchmark": "open corpus chart decks", "ours": sum(ours[d] for d in corpus), "peer": "python-pptx",
                   "peer_value": sum(peer[d] for d in corpus), "unit": "s",
                   "note": f"{len(corpus)} decks; peer reads every chart's names, categories and values"}
        g = str(generated)
        if g in ours and peer.get(g):
            yield {"benchmark": "open chart deck (4 x 2,000 points)", "ours": ours[g], "peer": "python-pptx",
                   "peer_value": peer[g], "unit": "s", "note": "one generated chart"}

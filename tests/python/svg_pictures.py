"""The SVG picture set shared by the peer comparison test and the benchmark:
the fuzzer's benign seeds (shapes, arcs, gradients with spread and chains,
use and symbol, clip paths, style sheets, opacity and blend groups, nested
viewports) plus charts written by matplotlib, an independent SVG writer."""
import io
import re
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
SEEDS = REPO_ROOT / "src" / "svg" / "fuzz" / "corpus" / "svg_load"


def matplotlib_charts():
    try:
        import matplotlib
    except ImportError:
        return {}
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    matplotlib.rcParams["svg.fonttype"] = "path"
    charts = {}
    fig, ax = plt.subplots(figsize=(3, 2), dpi=72)
    ax.bar(["a", "b", "c", "d"], [3, 5, 2, 4], color=["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728"])
    ax.set_axis_off()
    charts["matplotlib_bar"] = fig
    fig2, ax2 = plt.subplots(figsize=(3, 2), dpi=72)
    ax2.pie([30, 20, 50], colors=["#8c564b", "#e377c2", "#7f7f7f"])
    charts["matplotlib_pie"] = fig2
    out = {}
    for name, figure in charts.items():
        buffer = io.StringIO()
        figure.savefig(buffer, format="svg")
        plt.close(figure)
        # The document type declaration line is removed: the chain refuses any.
        out[name] = re.sub(r"<!DOCTYPE[^>]*>\s*", "", buffer.getvalue())
    return out


def picture_set():
    pictures = {p.stem: p.read_text(encoding="utf-8") for p in sorted(SEEDS.glob("benign_*.svg"))}
    pictures.update(matplotlib_charts())
    return pictures

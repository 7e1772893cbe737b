"""SVG pictures: our load, draw and encode_png of each picture of the SVG
picture set against cairosvg's svg2png of the same re-emitted text at the
same size (per-picture median and total), with resvg's ratio beside it and
how many pictures each accepts."""
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "python"))

BUDGET = 1 << 24
REPEAT = 5


def best_of(fn):
    best = None
    for _ in range(REPEAT):
        start = time.perf_counter()
        fn()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def rows(ctx):
    try:
        import cairosvg
        import resvg_py
        from conftest import import_driver
        from svg_pictures import picture_set

        driver = import_driver("_vmq_svg_driver")
    except ImportError:
        return
    ours, cairo, resvg = [], [], []
    accepted = {"ours": 0, "cairosvg": 0, "resvg": 0}
    pictures = picture_set()
    for name, text in pictures.items():
        data = text.encode()
        code, _, width, height = None, None, 0, 0
        code, width, height, _ = driver.render(data, BUDGET)
        if code != 255:
            continue
        accepted["ours"] += 1
        _, canonical = driver.canonical(data)
        ours.append(best_of(lambda: driver.render_png(data, BUDGET)))
        try:
            cairo.append(best_of(lambda: cairosvg.svg2png(bytestring=canonical.encode(), output_width=width,
                                                          output_height=height)))
            accepted["cairosvg"] += 1
        except Exception:
            cairo.append(None)
        try:
            resvg.append(best_of(lambda: resvg_py.svg_to_bytes(svg_string=canonical, width=width, height=height)))
            accepted["resvg"] += 1
        except Exception:
            resvg.append(None)
    pairs = [(o, c) for o, c in zip(ours, cairo) if c]
    if not pairs:
        return
    note = f"{len(pictures)} pictures; accepted ours {accepted['ours']}, cairosvg {accepted['cairosvg']}, " \
           f"resvg {accepted['resvg']}"
    yield {"benchmark": "svg picture load+draw+png (median)", "ours": statistics.median(o for o, _ in pairs) * 1e3,
           "peer": "cairosvg svg2png", "peer_value": statistics.median(c for _, c in pairs) * 1e3, "unit": "ms",
           "note": note}
    yield {"benchmark": "svg picture load+draw+png (total)", "ours": sum(o for o, _ in pairs) * 1e3,
           "peer": "cairosvg svg2png", "peer_value": sum(c for _, c in pairs) * 1e3, "unit": "ms"}
    rpairs = [(o, r) for o, r in zip(ours, resvg) if r]
    if rpairs:
        yield {"benchmark": "svg picture load+draw+png (total)", "ours": sum(o for o, _ in rpairs) * 1e3,
               "peer": "resvg", "peer_value": sum(r for _, r in rpairs) * 1e3, "unit": "ms"}

"""Chart slides to PNG: every visible slide of the corpus decks that holds a
chart frame, ours (render_png) against LibreOffice (`soffice --headless
--convert-to pdf` of the deck, start-up taken out, then `pdftoppm` of the
slide's page at the same pixel size), side by side; once over all chart
decks and once over cht-chart-type alone.

LibreOffice converts whole decks: its share for the chart slides is the
conversion time (less start-up) split evenly over the deck's visible
slides, plus the pdftoppm time of the chart pages.

Beside the timing, the visual report: per chart frame, the SSIM (scikit-
image, grey levels) of our PNG against LibreOffice's page, both cropped to
the frame's box, written to build/bench/chart_ssim.tsv (lowest first), and
the ten lowest frames side by side (ours left) in build/bench/chart_lowest/.
"""
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "python"))
sys.path.insert(0, str(HERE))

SCALE = 1.0
FOCUS = "cht-chart-type"


def chart_decks(corpus):
    return [p for p in sorted(Path(corpus).glob("*.pptx")) if b"ppt/charts/chart" in p.read_bytes()]


def chart_frames(deck, index):
    return [p for p in deck.render_slide(index).to_dict()["primitives"] if p["kind"] == "chart"]


def ours(decks):
    from bench_raster import visible_slides
    from bench_render import opened_with_faces

    out = {}
    for path in decks:
        try:
            deck = opened_with_faces(path)
            visible = visible_slides(path, deck)
        except Exception:
            continue
        slides = []
        for i in visible:
            frames = chart_frames(deck, i)
            if not frames:
                continue
            start = time.perf_counter()
            png = deck.render_png(i, scale=SCALE)
            seconds = time.perf_counter() - start
            slides.append((i, visible.index(i) + 1, frames, png, seconds))
        out[path] = (len(visible), slides)
    return out


def peer(path, visible_count, slides, work, startup):
    from bench_raster import pdf_page_png
    from bench_render import soffice_run

    out = work / path.stem
    out.mkdir(parents=True, exist_ok=True)
    convert = max(soffice_run([path], out) - startup, 1e-9)
    pdf = out / (path.stem + ".pdf")
    pages, seconds = {}, convert * len(slides) / max(visible_count, 1)
    if not pdf.exists():
        return pages, seconds
    for i, page, _, png, _ in slides:
        pages[i], page_seconds = pdf_page_png(pdf, page, png.width, png.height, out)
        seconds += page_seconds
    return pages, seconds


def frame_crops(ours_png, peer_path, frame):
    """Our page and LibreOffice's, grey, cropped to the frame's box (None
    when the peer's page is missing or the box too small to compare)."""
    import io

    from PIL import Image

    if not peer_path.exists():
        return None
    a = Image.open(io.BytesIO(ours_png.bytes)).convert("L")
    b = Image.open(peer_path).convert("L")
    if a.size != b.size:
        return None
    box = (max(int(frame["x"] * SCALE), 0), max(int(frame["y"] * SCALE), 0),
           min(int((frame["x"] + frame["w"]) * SCALE), a.width), min(int((frame["y"] + frame["h"]) * SCALE), a.height))
    if box[2] - box[0] < 7 or box[3] - box[1] < 7:
        return None
    return a.crop(box), b.crop(box)


def frame_ssim(crops):
    import numpy as np
    from skimage.metrics import structural_similarity

    if crops is None:
        return None
    x = np.asarray(crops[0], dtype=np.float64)
    y = np.asarray(crops[1], dtype=np.float64)
    return float(structural_similarity(x, y, data_range=255))


def side_by_side(crops, path):
    """Ours on the left, LibreOffice's on the right, for looking at."""
    from PIL import Image

    ours_crop, peer_crop = crops
    both = Image.new("L", (ours_crop.width * 2 + 8, ours_crop.height), 128)
    both.paste(ours_crop, (0, 0))
    both.paste(peer_crop, (ours_crop.width + 8, 0))
    both.save(path)


def rows(ctx):
    decks = chart_decks(ctx.corpus)
    if not decks or shutil.which("soffice") is None or shutil.which("pdftoppm") is None:
        print("bench_chart_render: skipped (no corpus, soffice or pdftoppm)", file=sys.stderr)
        return
    from bench_render import startup_seconds

    rendered = ours(decks)
    work = Path(tempfile.mkdtemp(prefix="vmq-chart-bench-"))
    table_dir = ctx.repo_root / "build" / "bench"
    table = (table_dir if table_dir.is_dir() else work) / "chart_ssim.tsv"
    try:
        startup = startup_seconds(work)
        totals = {"all": [0.0, 0.0, 0], "focus": [0.0, 0.0, 0]}
        report = []
        for path, (visible_count, slides) in rendered.items():
            if not slides:
                continue
            pages, peer_seconds = peer(path, visible_count, slides, work, startup)
            our_seconds = sum(s[4] for s in slides)
            keys = ["all"] + (["focus"] if FOCUS in path.name else [])
            for key in keys:
                totals[key][0] += our_seconds
                totals[key][1] += peer_seconds
                totals[key][2] += len(slides)
            try:
                for i, _, frames, png, _ in slides:
                    for n, frame in enumerate(frames):
                        crops = frame_crops(png, pages.get(i, Path("/nonexistent")), frame)
                        report.append((frame_ssim(crops), path.name, i, n, frame["label"], crops))
            except ImportError:
                report = []
        report.sort(key=lambda r: (r[0] is None, r[0] if r[0] is not None else 0))
        if report:
            with table.open("w") as f:
                f.write("ssim\tdeck\tslide\tframe\tlabel\n")
                for value, deck, i, n, label, _ in report:
                    f.write(f"{'' if value is None else f'{value:.4f}'}\t{deck}\t{i}\t{n}\t{label}\n")
            # The ten lowest frames side by side, beside the table.
            lowest = table.parent / "chart_lowest"
            shutil.rmtree(lowest, ignore_errors=True)
            lowest.mkdir()
            for rank, (value, deck, i, n, _, crops) in enumerate(r for r in report if r[0] is not None):
                if rank == 10:
                    break
                side_by_side(crops, lowest / f"{rank:02d}_{Path(deck).stem[:40]}_{i}_{n}.png")
        for key, name in (("all", "chart slides to PNG (corpus)"), ("focus", f"chart slides to PNG ({FOCUS})")):
            ours_s, peer_s, count = totals[key]
            if not count:
                continue
            yield {"benchmark": name, "ours": ours_s / count * 1000, "peer": "LibreOffice pdf + pdftoppm",
                   "peer_value": peer_s / count * 1000, "unit": "ms",
                   "note": f"per chart slide, {count} slides; goal at least 20x"}
        values = [r[0] for r in report if r[0] is not None]
        if values:
            worst = ", ".join(f"{d}#{i}.{n} {v:.2f}" for v, d, i, n, _, _ in report[:5] if v is not None)
            yield {"benchmark": "chart frames SSIM vs LibreOffice", "ours": statistics.median(values),
                   "peer": "", "peer_value": None, "unit": "median",
                   "note": f"{len(values)} frames, lowest {worst}; table {table}"}
    finally:
        shutil.rmtree(work, ignore_errors=True)

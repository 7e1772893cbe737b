"""PNG rendering: render_png over every visible corpus slide, side by side
with LibreOffice (`soffice --headless --convert-to pdf` of the deck, then
`pdftoppm` at the same pixel size), with the SSIM of our PNG against
LibreOffice's page for every slide (scikit-image, on grey levels).

The per-slide SSIM table is written beside the run (build/bench/raster_ssim.tsv,
or the temp folder when build/ is absent); the main table gets the median, the
lowest decile and the five worst. Hidden slides are left out on both sides (the
PDF has no page for them). Beside it: PNG encoding of the same canvases,
ours against Pillow (compress_level=1) and libspng (level 1, through the
test driver), with the sizes.
"""
import io
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "python"))
sys.path.insert(0, str(HERE))

SCALE = 1.0


def visible_slides(path, deck):
    with zipfile.ZipFile(path) as z:
        out = []
        for i in range(len(deck)):
            xml = z.read(deck.slide(i).part_path)[:4096]
            if not re.search(rb'<p:sld\b[^>]*\bshow="(0|false)"', xml):
                out.append(i)
    return out


def our_renders(decks):
    from bench_render import opened_with_faces

    results = {}
    for path in decks:
        try:
            deck = opened_with_faces(path)
            indices = visible_slides(path, deck)
        except Exception:
            continue
        pngs, seconds = [], 0.0
        for i in indices:
            start = time.perf_counter()
            try:
                png = deck.render_png(i, scale=SCALE)
            except Exception as error:  # a failing slide is listed, not fatal for the run
                pngs.append(("error", str(error)))
                continue
            seconds += time.perf_counter() - start
            pngs.append(("ok", png))
        results[path] = (indices, pngs, seconds)
    return results


def peer_pages(path, work, sizes):
    """LibreOffice's pages of one deck as PNG paths, and the seconds spent."""
    from bench_render import soffice_run

    out = work / path.stem
    out.mkdir(parents=True, exist_ok=True)
    seconds = soffice_run([path], out)
    pdf = out / (path.stem + ".pdf")
    if not pdf.exists():
        return [], seconds
    pages = []
    for page, (w, h) in enumerate(sizes, start=1):
        png, page_seconds = pdf_page_png(pdf, page, w, h, out)
        seconds += page_seconds
        pages.append(png)
    return pages, seconds


def pdf_page_png(pdf, page, width, height, out):
    """One PDF page drawn by pdftoppm at width x height into `out`: its path and the seconds spent."""
    prefix = out / f"page{page}"
    start = time.perf_counter()
    subprocess.run(["pdftoppm", "-png", "-f", str(page), "-l", str(page), "-scale-to-x", str(width),
                    "-scale-to-y", str(height), "-singlefile", str(pdf), str(prefix)],
                   check=False, capture_output=True, timeout=600)
    return prefix.with_suffix(".png"), time.perf_counter() - start


def ssim(ours_png, peer_path):
    import numpy as np
    from PIL import Image
    from skimage.metrics import structural_similarity

    a = np.asarray(Image.open(io.BytesIO(ours_png)).convert("L"), dtype=np.float64)
    if not peer_path.exists():
        return None
    b = np.asarray(Image.open(peer_path).convert("L"), dtype=np.float64)
    if a.shape != b.shape:
        return None
    return float(structural_similarity(a, b, data_range=255))


def encode_rows(canvases):
    from PIL import Image

    try:
        from conftest import import_driver
        driver = import_driver("_vmq_raster_driver")
    except Exception:
        driver = None
    ours = pillow = spng = 0.0
    sizes = [0, 0, 0]
    for rgba, w, h in canvases:
        start = time.perf_counter()
        a = driver.encode_png(rgba, w, h) if driver else b""
        ours += time.perf_counter() - start
        image = Image.frombytes("RGBA", (w, h), rgba)
        start = time.perf_counter()
        buffer = io.BytesIO()
        image.save(buffer, "PNG", compress_level=1)
        pillow += time.perf_counter() - start
        start = time.perf_counter()
        c = driver.encode_png_spng(rgba, w, h) if driver else b""
        spng += time.perf_counter() - start
        sizes[0] += len(a)
        sizes[1] += len(buffer.getvalue())
        sizes[2] += len(c)
    megapixels = sum(w * h for _, w, h in canvases) / 1e6
    if not driver or not megapixels:
        return
    note = f"{len(canvases)} canvases; sizes ours {sizes[0] / 1e6:.1f} MB, Pillow {sizes[1] / 1e6:.1f} MB, " \
           f"libspng {sizes[2] / 1e6:.1f} MB; goal at least as fast as both"
    yield {"benchmark": "PNG encoding of slide canvases", "ours": megapixels / ours, "peer": "Pillow level 1",
           "peer_value": megapixels / pillow, "unit": "Mpx/s", "note": note}
    yield {"benchmark": "PNG encoding of slide canvases", "ours": megapixels / ours, "peer": "libspng level 1",
           "peer_value": megapixels / spng, "unit": "Mpx/s", "note": note}


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks or shutil.which("soffice") is None or shutil.which("pdftoppm") is None:
        return
    from PIL import Image

    ours = our_renders(decks)
    work = Path(tempfile.mkdtemp(prefix="vmq-raster-bench-"))
    table_dir = ctx.repo_root / "build" / "bench"
    table = (table_dir if table_dir.is_dir() else work) / "raster_ssim.tsv"
    try:
        per_slide, ours_total, peer_total, count, errors, canvases = [], 0.0, 0.0, 0, [], []
        peer_by_deck = {}
        for path, (indices, pngs, seconds) in ours.items():
            sizes = [(p.width, p.height) if kind == "ok" else (1280, 720) for kind, p in pngs]
            pages, peer_seconds = peer_pages(path, work, sizes)
            peer_by_deck[path] = peer_seconds
            ours_total += seconds
            peer_total += peer_seconds
            count += len(indices)
            for position, (index, (kind, png)) in enumerate(zip(indices, pngs)):
                if kind != "ok":
                    errors.append(f"{path.name} slide {index}: {png}")
                    continue
                if len(canvases) < 40:
                    canvases.append((Image.open(io.BytesIO(png.bytes)).convert("RGBA").tobytes(), png.width,
                                     png.height))
                score = ssim(png.bytes, pages[position]) if position < len(pages) else None
                per_slide.append((path.name, index, score))
        with open(table, "w") as out:
            out.write("deck\tslide\tssim\n")
            for name, index, score in per_slide:
                out.write(f"{name}\t{index}\t{'' if score is None else f'{score:.4f}'}\n")
        scored = sorted((s, n, i) for n, i, s in per_slide if s is not None)
        if count:
            yield {"benchmark": f"render_png, corpus ({count} visible slides, {len(ours)} decks)",
                   "ours": 1000 * ours_total / count, "peer": "LibreOffice pdf + pdftoppm",
                   "peer_value": 1000 * peer_total / count, "unit": "ms/slide",
                   "note": f"scale {SCALE}; {len(errors)} slides failed; goal 20x"}
            largest = max(ours, key=lambda d: (len(ours[d][0]), d.stat().st_size))
            n = max(len(ours[largest][0]), 1)
            yield {"benchmark": f"render_png, largest deck {largest.name} ({n} slides)",
                   "ours": 1000 * ours[largest][2] / n, "peer": "LibreOffice pdf + pdftoppm",
                   "peer_value": 1000 * peer_by_deck[largest] / n, "unit": "ms/slide", "note": "goal 20x"}
        if scored:
            values = [s for s, _, _ in scored]
            decile = values[max(0, len(values) // 10 - 1)]
            worst = ", ".join(f"{n}#{i} {s:.3f}" for s, n, i in scored[:5])
            yield {"benchmark": f"SSIM against LibreOffice ({len(values)} slides)",
                   "ours": statistics.median(values), "peer": "lowest decile", "peer_value": decile,
                   "unit": "SSIM", "note": f"five worst: {worst}; per slide: {table}"}
        yield from encode_rows(canvases)
    finally:
        shutil.rmtree(work, ignore_errors=True)

"""Slide display lists: render_slide over every corpus slide, side by side
with LibreOffice converting the same decks to PDF.

Ours: each deck opened once, then every slide rendered: the first round (every
text shaped and broken afresh) is the reported time, later rounds (lines from
the deck's cache) go in the note; with open faces registered (DejaVu Sans, and Carlito, Caladea and
Liberation under the families they stand in for); reported per slide, and
for the deck with the most slides. The peer: one
batched `soffice --headless --convert-to pdf` run over the decks with a
private profile; its start-up, measured on a one-slide deck the same way, is
subtracted. Both lay out text; LibreOffice also writes the PDF. Beside it, for slides with turned or mirrored groups: how far
member centres land from a computation made from the slide XML, for our
display list and for LibreOffice's .odp (informational, no pass mark).
"""
import math
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

ROUNDS = 3
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "python"))


def our_times(decks):
    import _velmarquinth_pptx as vmq

    import scene_decks

    faces = scene_decks.installed_faces()
    cold, warm, slides = {}, {}, {}
    for deck in decks:
        try:
            p = vmq.Presentation.open_path(str(deck))
            for family, data, bold in faces:
                p.register_font(family, data, bold=bold)
        except Exception:
            continue
        rounds = []
        for _ in range(ROUNDS):
            start = time.perf_counter()
            for i in range(len(p)):
                p.render_slide(i)
            rounds.append(time.perf_counter() - start)
        # The first round shapes and breaks every text afresh; later ones find
        # lines in the deck's line-layout cache.
        cold[deck], warm[deck], slides[deck] = rounds[0], min(rounds[1:]), len(p)
    return cold, warm, slides


def opened_with_faces(path):
    import _velmarquinth_pptx as vmq
    import scene_decks

    p = vmq.Presentation.open_path(str(path))
    for family, data, bold in scene_decks.installed_faces():
        p.register_font(family, data, bold=bold)
    return p


def soffice_run(paths, out_dir, fmt="pdf"):
    profile = Path(tempfile.mkdtemp(prefix="vmq-lo-profile-"))
    try:
        start = time.perf_counter()
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", fmt,
                        "--outdir", str(out_dir)] + [str(p) for p in paths],
                       check=True, capture_output=True, timeout=3600)
        return time.perf_counter() - start
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def startup_seconds(work):
    import scene_decks

    one = work / "one-slide.pptx"
    one.write_bytes(scene_decks.build_deck([{"shapes": scene_decks.sp(2, "A")}]))
    return min(soffice_run([one], work / "startup") for _ in range(2))


def peer_seconds(decks, out_dir, startup):
    return max(soffice_run(decks, out_dir) - startup, 1e-9)


def odp_centres(odp_path):
    """Per page (0-based): {shape name: [centre (x, y) px, ...]} from LibreOffice's content.xml."""
    from lxml import etree

    ns = {"draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
          "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}

    def length(text):
        m = re.fullmatch(r"(-?[0-9.]+)(cm|mm|in|pt)?", (text or "0").strip())
        if not m:
            return 0.0
        v, unit = float(m.group(1)), m.group(2) or "cm"
        return v * {"cm": 96 / 2.54, "mm": 96 / 25.4, "in": 96, "pt": 96 / 72}[unit]

    with zipfile.ZipFile(odp_path) as z:
        root = etree.fromstring(z.read("content.xml"))
    pages = []
    for page in root.iter("{%s}page" % ns["draw"]):
        found = {}
        for shape in page.iter():
            name = shape.get("{%s}name" % ns["draw"])
            w, h = shape.get("{%s}width" % ns["svg"]), shape.get("{%s}height" % ns["svg"])
            if not name or w is None or h is None:
                continue
            w, h = length(w), length(h)
            transform = shape.get("{%s}transform" % ns["draw"])
            if transform:
                rot = re.search(r"rotate\s*\(\s*(-?[0-9.eE+-]+)\s*\)", transform)
                tr = re.search(r"translate\s*\(\s*([^ )]+)\s+([^ )]+)\s*\)", transform)
                a = float(rot.group(1)) if rot else 0.0
                tx, ty = (length(tr.group(1)), length(tr.group(2))) if tr else (0.0, 0.0)
                cx = tx + math.cos(a) * w / 2 + math.sin(a) * h / 2
                cy = ty - math.sin(a) * w / 2 + math.cos(a) * h / 2
            else:
                cx = length(shape.get("{%s}x" % ns["svg"])) + w / 2
                cy = length(shape.get("{%s}y" % ns["svg"])) + h / 2
            found.setdefault(name, []).append((cx, cy))
        pages.append(found)
    return pages


def group_rows(decks, work):
    import group_geometry as gg

    slides = gg.decks_with_turned_groups(decks)
    if not slides:
        return
    by_deck = {}
    for path, part in slides:
        by_deck.setdefault(path, []).append(part)
    soffice_run(list(by_deck), work / "odp", "odp")
    ours_err, peer_err, members = [], [], 0
    for path, parts in by_deck.items():
        opened = opened_with_faces(path)
        odp = work / "odp" / (path.stem + ".odp")
        pages = odp_centres(odp) if odp.exists() else []
        for part in parts:
            index = next(i for i in range(len(opened)) if opened.slide(i).part_path == part)
            root = gg.slide_xml(path, part)
            expected = gg.expected_members(root)
            names = {int(nv.get("id")): nv.get("name") for nv in root.iter(gg.P + "cNvPr")}
            drawn = {}
            for prim in opened.render_slide(index).to_dict()["primitives"]:
                if prim.get("shapeId", "").startswith("slide:"):
                    drawn.setdefault(prim["objectId"], prim)
            for shape_id, (cx, cy, _) in expected.items():
                prim = drawn.get(shape_id)
                if prim is None:
                    continue
                members += 1
                ours_err.append(math.hypot(prim["x"] + prim["w"] / 2 - cx, prim["y"] + prim["h"] / 2 - cy))
                candidates = pages[index].get(names.get(shape_id), []) if index < len(pages) else []
                if candidates:
                    peer_err.append(min(math.hypot(x - cx, y - cy) for x, y in candidates))
    if members:
        yield {"benchmark": f"turned-group member centres ({members} members, {len(slides)} slides)",
               "ours": max(ours_err), "peer": "LibreOffice .odp", "peer_value": max(peer_err) if peer_err else None,
               "unit": "px max off",
               "note": f"mean ours {sum(ours_err) / len(ours_err):.3f} px; LibreOffice matched {len(peer_err)} "
                       f"by name, mean {sum(peer_err) / max(len(peer_err), 1):.3f} px; no pass mark"}


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks or shutil.which("soffice") is None:
        return
    times, warm, slides = our_times(decks)
    work = Path(tempfile.mkdtemp(prefix="vmq-render-bench-"))
    try:
        measured = [d for d in decks if d in times]
        startup = startup_seconds(work)
        peer_total = peer_seconds(measured, work / "pdf", startup)
        count = sum(slides[d] for d in measured)
        yield {"benchmark": f"render_slide, corpus ({count} slides, {len(measured)} decks)",
               "ours": 1000 * sum(times[d] for d in measured) / count, "peer": "LibreOffice pdf",
               "peer_value": 1000 * peer_total / count, "unit": "ms/slide",
               "note": f"first render of each slide; again from the line cache "
                       f"{1000 * sum(warm[d] for d in measured) / count:.3f} ms/slide; "
                       f"LibreOffice start-up {startup:.2f} s subtracted; goal 20x"}
        largest = max(measured, key=lambda d: (slides[d], d.stat().st_size))
        peer_largest = min(peer_seconds([largest], work / f"largest{i}", startup) for i in range(2))
        yield {"benchmark": f"render_slide, deck with most slides {largest.name} ({slides[largest]} slides)",
               "ours": 1000 * times[largest] / slides[largest], "peer": "LibreOffice pdf",
               "peer_value": 1000 * peer_largest / slides[largest], "unit": "ms/slide",
               "note": f"first render; from the line cache {1000 * warm[largest] / slides[largest]:.3f} ms/slide; goal 20x"}
        yield from group_rows(decks, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

"""Line breaks against LibreOffice: for the text boxes of every corpus slide,
the share whose line count and line-start words agree with LibreOffice's PDF
of the same deck under the same fonts.

Ours: each deck opened, open faces registered (DejaVu Sans first, then
Carlito as Calibri, Caladea as Cambria, Liberation Sans as Arial, Liberation
Serif as Times New Roman, Liberation Mono as Courier New), every slide
rendered; per textBox primitive of a slide's own shape its non-blank lines
and their first words. The peer: one batched `soffice --convert-to pdf` run
(private profile; fontconfig's metric aliases give LibreOffice the same
stand-ins), read with `pdftotext -bbox-layout`; per text box the PDF lines
with words inside the box's laid-out lines. Line starts are compared after
leading bullets (a list number, or a word without a letter or digit) on
both sides. Left aside: boxes with a normal autofit (LibreOffice scales
their text by its own measure), rotated or vertical boxes, inherited master
and layout shapes, and date, footer and slide-number placeholders (which
LibreOffice shows only under its own header and footer settings).
Informational: no pass mark; the row counts what differs and which way.
"""
import html
import json
import re
import shutil
import subprocess
import tempfile
import unicodedata
import zipfile
from pathlib import Path

STAND_INS = [
    ("DejaVu Sans", "DejaVu Sans"),
    ("Calibri", "Carlito"),
    ("Cambria", "Caladea"),
    ("Arial", "Liberation Sans"),
    ("Times New Roman", "Liberation Serif"),
    ("Courier New", "Liberation Mono"),
]
STYLES = [(False, False, ("Regular", "Book")), (True, False, ("Bold",)),
          (False, True, ("Italic", "Oblique")), (True, True, ("Bold Italic", "Bold Oblique"))]
PT_PER_PX = 0.75
SLACK_PT = 2.0


def font_file(family, styles):
    for style in styles:
        out = subprocess.run(["fc-list", "--format", "%{file}\n", f":family={family}:style={style}"],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
    return None


def installed_faces():
    faces = []
    for family, file_family in STAND_INS:
        for bold, italic, styles in STYLES:
            path = font_file(file_family, styles)
            if path:
                faces.append((family, Path(path).read_bytes(), bold, italic))
    return faces


A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
LEFT_ASIDE_PLACEHOLDERS = ("dt", "ftr", "sldNum")


def left_aside_shape_ids(deck):
    """Per slide (0-based, in presentation order): ids of shapes left out of the comparison
    (normal autofit, date, footer and slide-number placeholders), and which slides are hidden."""
    from pptx import Presentation

    prs = Presentation(str(deck))
    aside, hidden = [], []
    for slide in prs.slides:
        ids = set()
        for shape in slide.shapes:
            body = shape._element.find(f".//{A}bodyPr")
            placeholder = shape._element.find(f".//{P}ph")
            if (body is not None and body.find(f"{A}normAutofit") is not None) or (
                    placeholder is not None and placeholder.get("type") in LEFT_ASIDE_PLACEHOLDERS):
                ids.add(shape.shape_id)
        aside.append(ids)
        hidden.append(slide._element.get("show") == "0")
    return aside, hidden


def normal(word):
    return unicodedata.normalize("NFKC", word).strip()


def line_start(words, bullets):
    """The first word that is neither a bullet of the box nor free of letters and digits."""
    for word in words:
        if word in bullets or not any(c.isalnum() for c in word):
            continue
        return word
    return ""


def our_boxes(deck, faces):
    import _velmarquinth_pptx as vmq

    p = vmq.Presentation.open_path(str(deck))
    for family, data, bold, italic in faces:
        p.register_font(family, data, bold=bold, italic=italic)
    slides = []
    for i in range(len(p)):
        boxes = []
        for prim in p.render_slide(i).to_dict()["primitives"]:
            if prim["kind"] != "textBox" or prim.get("transform") or not prim.get("lines"):
                continue
            shape_id = prim.get("shapeId", "")
            if shape_id.startswith(("master:", "layout:")):
                continue
            lines = []
            bullets = {normal(run["text"]) for line in prim["lines"] for run in line["runs"]
                       if run["start"] == run["end"]}
            for line in prim["lines"]:
                text = "".join(run["text"] for run in line["runs"] if run["start"] != run["end"])
                if text.strip():
                    lines.append((line, line_start([normal(w) for w in text.split()], set())))
            if lines:
                boxes.append((prim["objectId"], (prim["x"], prim["y"], prim["w"], prim["h"]), lines, bullets))
        slides.append(boxes)
    return slides


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')


def pdf_pages(pdf):
    out = subprocess.run(["pdftotext", "-bbox-layout", str(pdf), "-"], capture_output=True, text=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        lines = []
        for line in page.split("<line")[1:]:
            words = [(float(a), float(b), float(c), float(d), normal(html.unescape(t)))
                     for a, b, c, d, t in WORD.findall(line)]
            if words:
                lines.append(words)
        pages.append(lines)
    return pages


def peer_lines(page, box, lines, bullets):
    """The PDF lines with words inside the box's width (widened to our lines) and our lines'
    height, and their line starts in it."""
    x0 = min([box[0]] + [l["x"] for l, _ in lines]) * PT_PER_PX - SLACK_PT
    x1 = max([box[0] + box[2]] + [l["x"] + l["width"] for l, _ in lines]) * PT_PER_PX + SLACK_PT
    y0 = min(l["y"] for l, _ in lines) * PT_PER_PX - SLACK_PT
    y1 = max(l["y"] + l["height"] for l, _ in lines) * PT_PER_PX + SLACK_PT
    found = []
    for words in page:
        inside = [w for w in words if x0 <= (w[0] + w[2]) / 2 <= x1 and y0 <= (w[1] + w[3]) / 2 <= y1]
        start = line_start([w[4] for w in inside], bullets)
        if start:
            found.append((min(w[1] for w in inside), start))
    found.sort()
    return [word for _, word in found]


def rows(ctx):
    if not ctx.corpus.is_dir() or shutil.which("soffice") is None or shutil.which("pdftotext") is None:
        yield {"benchmark": "text lines vs LibreOffice", "note": "corpus, soffice or pdftotext missing"}
        return
    faces = installed_faces()
    decks = sorted(ctx.corpus.glob("*.pptx"))
    work = Path(tempfile.mkdtemp(prefix="vmq-text-lines-"))
    profile = work / "profile"
    try:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                        "--outdir", str(work)] + [str(d) for d in decks], capture_output=True, timeout=7200)
        counts = {"boxes": 0, "same": 0, "more": 0, "fewer": 0, "starts": 0, "skipped": 0}
        for deck in decks:
            pdf = work / (deck.stem + ".pdf")
            try:
                ours = our_boxes(deck, faces)
                aside, hidden = left_aside_shape_ids(deck)
            except Exception:
                counts["skipped"] += 1
                continue
            if not pdf.exists():
                counts["skipped"] += 1
                continue
            pages = pdf_pages(pdf)
            shown = [i for i in range(len(ours)) if i < len(hidden) and not hidden[i]]
            if len(shown) != len(pages):
                counts["skipped"] += 1
                continue
            for page, i in zip(pages, shown):
                for object_id, box, lines, bullets in ours[i]:
                    if object_id in aside[i]:
                        continue
                    counts["boxes"] += 1
                    theirs = peer_lines(page, box, lines, bullets)
                    mine = [word for _, word in lines if word]
                    if theirs == mine:
                        counts["same"] += 1
                    elif len(mine) > len(theirs):
                        counts["more"] += 1
                    elif len(mine) < len(theirs):
                        counts["fewer"] += 1
                    else:
                        counts["starts"] += 1
        share = counts["same"] / counts["boxes"] if counts["boxes"] else 0.0
        yield {"benchmark": "text boxes with LibreOffice's lines", "ours": round(100 * share, 1),
               "peer": "LibreOffice PDF", "peer_value": None, "unit": "%",
               "note": (f"{counts['same']}/{counts['boxes']} boxes alike; ours more lines {counts['more']}, "
                        f"fewer {counts['fewer']}, same count other starts {counts['starts']}; "
                        f"decks skipped {counts['skipped']}")}
    finally:
        shutil.rmtree(work, ignore_errors=True)

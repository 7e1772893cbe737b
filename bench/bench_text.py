"""Text shaping and line breaking: every corpus paragraph at its frame width.

Paragraphs come from the corpus decks through python-pptx (frame width less
its insets, run texts, sizes and families); families map to the open faces
that stand in for them (Carlito for Calibri, Caladea for Cambria, Liberation
for Arial, Times New Roman and Courier New, DejaVu Sans for the rest). Ours:
the text component's break_and_measure_lines, cold (a fresh store per pass,
the faces registered again) and warm (one store, caches filled). Peer:
uharfbuzz shaping the same runs with the same files plus a Python greedy
breaker (break after white space, force at line feeds). Paragraphs/s.
"""
import json
import subprocess
import tempfile
import time
from pathlib import Path

SECONDS = 2.0
EMU_PER_PX = 9525
STAND_INS = {
    "calibri": ("Carlito", "Regular"),
    "cambria": ("Caladea", "Regular"),
    "arial": ("Liberation Sans", "Regular"),
    "times new roman": ("Liberation Serif", "Regular"),
    "courier new": ("Liberation Mono", "Regular"),
}
DEFAULT_FACE = ("DejaVu Sans", "Book")


def font_file(family, style):
    out = subprocess.run(["fc-list", "--format", "%{file}\n", f":family={family}:style={style}"],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def collect_paragraphs(corpus):
    from pptx import Presentation
    from pptx.util import Emu

    files = {}

    def face_for(name):
        key = (name or "calibri").strip().lower()
        family, style = STAND_INS.get(key, DEFAULT_FACE)
        if (family, style) not in files:
            files[(family, style)] = font_file(family, style)
        return (family, style)

    paragraphs = []
    for deck in sorted(Path(corpus).glob("*.pptx")):
        try:
            prs = Presentation(str(deck))
            for slide in prs.slides:
                for shape in slide.shapes:
                    if not shape.has_text_frame or shape.width is None:
                        continue
                    frame = shape.text_frame
                    insets = (frame.margin_left or Emu(91440)) + (frame.margin_right or Emu(91440))
                    width = max(1.0, (shape.width - insets) / EMU_PER_PX)
                    for p in frame.paragraphs:
                        runs = []
                        for r in p.runs:
                            if not r.text:
                                continue
                            size = r.font.size.pt if r.font.size else 18.0
                            runs.append((face_for(r.font.name), size * 96 / 72, r.text))
                        if runs:
                            paragraphs.append((width, runs))
        except Exception:  # a deck python-pptx cannot read is no benchmark input
            continue
    faces = {key: path for key, path in files.items() if path}
    paragraphs = [(w, runs) for w, runs in paragraphs if all(face in faces for face, _, _ in runs)]
    return faces, paragraphs


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", " ").replace("\v", "\\n")


def ours(ctx, faces, paragraphs):
    ids = {key: i for i, key in enumerate(faces)}
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as out:
        for key, i in ids.items():
            out.write(f"F {i} {faces[key]}\n")
        for width, runs in paragraphs:
            out.write(f"P {width}\n")
            for face, size, text in runs:
                out.write(f"R {ids[face]} {size} 0 {escape(text)}\n")
        path = out.name
    try:
        result = subprocess.run([str(ctx.binary("bench_text_layout")), path, str(SECONDS)],
                                check=True, capture_output=True, text=True)
    finally:
        Path(path).unlink()
    return json.loads(result.stdout.strip().splitlines()[-1])


def peer_rate(faces, paragraphs):
    import uharfbuzz as hb

    def load():
        fonts = {}
        for key, path in faces.items():
            face = hb.Face(Path(path).read_bytes())
            fonts[key] = (hb.Font(face), face.upem)
        return fonts

    def lay_out(fonts, width, runs):
        lines, line_width, since_break = 1, 0.0, 0.0
        for face, size, text in runs:
            font, upem = fonts[face]
            buf = hb.Buffer()
            buf.add_str(text)
            buf.guess_segment_properties()
            hb.shape(font, buf, {})
            scale = size / upem
            advances = {}
            for info, pos in zip(buf.glyph_infos, buf.glyph_positions):
                advances[info.cluster] = advances.get(info.cluster, 0) + pos.x_advance * scale
            encoded = text.encode("utf-8")
            for cluster in sorted(advances):
                ch = encoded[cluster:cluster + 1]
                w = advances[cluster]
                if ch == b"\n":
                    lines, line_width, since_break = lines + 1, 0.0, 0.0
                    continue
                if ch.isspace():
                    line_width += w
                    since_break = 0.0
                    continue
                if line_width + w > width and line_width > 0:
                    lines += 1
                    line_width = since_break
                line_width += w
                since_break += w
        return lines

    rounds = 0
    start = time.perf_counter()
    while True:
        fonts = load()
        for width, runs in paragraphs:
            lay_out(fonts, width, runs)
        rounds += 1
        elapsed = time.perf_counter() - start
        if elapsed >= SECONDS:
            break
    return len(paragraphs) * rounds / elapsed


def rows(ctx):
    if not ctx.corpus.is_dir():
        yield {"benchmark": "text layout", "note": f"corpus not found at {ctx.corpus}"}
        return
    faces, paragraphs = collect_paragraphs(ctx.corpus)
    if not paragraphs:
        yield {"benchmark": "text layout", "note": "no paragraphs (python-pptx or the fonts missing)"}
        return
    result = ours(ctx, faces, paragraphs)
    peer = peer_rate(faces, paragraphs)
    note = f"{result['paragraphs']} paragraphs, {result['lines']} lines, {len(faces)} faces"
    yield {"benchmark": "text layout cold (fresh store)", "ours": result["cold_per_s"],
           "peer": "uharfbuzz + Python greedy", "peer_value": peer, "unit": "paragraphs/s",
           "note": note + "; goal >= 3x"}
    yield {"benchmark": "text layout warm (caches filled)", "ours": result["warm_per_s"],
           "peer": "uharfbuzz + Python greedy", "peer_value": peer, "unit": "paragraphs/s",
           "note": f"shape cache ~{result['shape_cache_bytes'] / 1e6:.1f} MB, layout cache cost "
                   f"{result['layout_cache_cost'] / 1e6:.1f} MB in {result['layout_cache_entries']} entries"}

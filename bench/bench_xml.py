"""XML part parsing: our parser against lxml.etree.fromstring on the same bytes.

The slide, layout and master parts of every corpus deck are extracted with
zipfile, written to one file for the C++ driver, and parsed by both in the
same run. Reports MB/s for each and the ratio.
"""
import json
import re
import struct
import subprocess
import tempfile
import time
import zipfile
from pathlib import Path

PART = re.compile(r"^ppt/(slides/slide|slideLayouts/slideLayout|slideMasters/slideMaster)\d+\.xml$")
SECONDS = 2.0


def collect_parts(corpus):
    parts = []
    for deck in sorted(Path(corpus).glob("*.pptx")):
        try:
            with zipfile.ZipFile(deck) as archive:
                for name in archive.namelist():
                    if PART.match(name):
                        parts.append(archive.read(name))
        except (zipfile.BadZipFile, OSError, RuntimeError, NotImplementedError):
            continue  # a broken deck is not a benchmark input
    return parts


def lxml_rate(parts):
    from lxml import etree

    parser_ok = []
    for data in parts:
        try:
            etree.fromstring(data)
            parser_ok.append(data)
        except etree.XMLSyntaxError:
            pass
    total = sum(len(p) for p in parser_ok)
    rounds = 0
    start = time.perf_counter()
    while True:
        for data in parser_ok:
            etree.fromstring(data)
        rounds += 1
        elapsed = time.perf_counter() - start
        if elapsed >= SECONDS:
            break
    return total * rounds / elapsed / 1e6, parser_ok


def ours_rate(ctx, parts):
    with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as out:
        for data in parts:
            out.write(struct.pack("<Q", len(data)))
            out.write(data)
        path = out.name
    try:
        result = subprocess.run([str(ctx.binary("bench_xml_parse")), path, str(SECONDS)],
                                check=True, capture_output=True, text=True)
    finally:
        Path(path).unlink()
    return json.loads(result.stdout.strip().splitlines()[-1])


def rows(ctx):
    if not ctx.corpus.is_dir():
        yield {"benchmark": "xml parse", "note": f"corpus not found at {ctx.corpus}"}
        return
    parts = collect_parts(ctx.corpus)
    peer, accepted = lxml_rate(parts)
    ours = ours_rate(ctx, accepted)
    yield {
        "benchmark": "xml parse (slides, layouts, masters)",
        "ours": ours["mb_per_s"],
        "peer": "lxml.etree.fromstring",
        "peer_value": peer,
        "unit": "MB/s",
        "note": f"{len(accepted)} parts, {ours['bytes'] / 1e6:.1f} MB; ours refused {ours['failures']}",
    }

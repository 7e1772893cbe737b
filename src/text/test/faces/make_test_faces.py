#!/usr/bin/env python3
"""Builds the small font faces the text tests register, into this folder.

Run from anywhere: `.venv/bin/python src/text/test/faces/make_test_faces.py`.
The outputs are committed so the C++ tests need no fontTools; rerunning the
script rewrites them byte for byte.

Faces:
  test_sans.ttf      upem 1000, hhea 800/-200/90, every printable ASCII
                     character (widths below), Hebrew alef..gimel, U+4E00,
                     an f_i ligature under "liga"
  test_sans_cjk.ttf  the same with OS/2 code page bit 18 (simplified Chinese)
  wide_bold.ttf      printable ASCII with space 342, A 776, a 668 (others
                     500) and hhea 1005/-210/50
  symbol_only.ttf    one (3,0) symbol map: U+F041 -> a glyph, nothing else
  no_glyphs.ttf      head, hhea and OS/2 only: no glyph table at all
  short_head.ttf     a 53-byte head table
  head_only.ttf      head alone (no hhea, no OS/2)
  no_os2.ttf         head and hhea, no OS/2
  upem_zero.ttf      valid tables, unitsPerEm 0
"""
import struct
from pathlib import Path

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

HERE = Path(__file__).resolve().parent

# Advance widths in font units (upem 1000) of the test face.
NARROW = {"space": 250, "i": 250, "l": 250, "period": 250, "comma": 250, "hyphen": 300, "A": 600}
DEFAULT_WIDTH = 500


def box_glyph(width):
    pen = TTGlyphPen(None)
    if width > 100:
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((width - 50, 700))
        pen.lineTo((width - 50, 0))
        pen.closePath()
    return pen.glyph()


def ascii_face(family, widths, ascent, descent, line_gap, code_page_range_1=1, extra=None, features=None):
    """Every printable ASCII character as a box of its width (DEFAULT_WIDTH
    unless `widths` names it), plus `extra` {code point: (name, width)}."""
    from fontTools.agl import UV2AGL

    cmap, width_of = {}, {".notdef": DEFAULT_WIDTH}
    for cp in range(0x20, 0x7F):
        name = UV2AGL.get(cp, f"uni{cp:04X}")
        cmap[cp] = name
        width_of[name] = widths.get(name, DEFAULT_WIDTH)
    for cp, (name, width) in (extra or {}).items():
        if cp is not None:
            cmap[cp] = name
        width_of[name] = width
    names = list(width_of)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({n: box_glyph(width_of[n]) for n in names})
    fb.setupHorizontalMetrics({n: (width_of[n], 50) for n in names})
    fb.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=line_gap)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=line_gap,
                usWinAscent=ascent, usWinDescent=-descent, ulCodePageRange1=code_page_range_1)
    fb.setupPost()
    fb.setupHead(unitsPerEm=1000, created=0, modified=0)
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    return fb.font


def test_sans(code_page_range_1):
    extra = {0x05D0: ("uni05D0", 550), 0x05D1: ("uni05D1", 550), 0x05D2: ("uni05D2", 550),
             0x4E00: ("uni4E00", 1000), None: ("f_i", 700)}
    return ascii_face("Test Sans", NARROW, 800, -200, 90, code_page_range_1, extra,
                      "feature liga { sub f i by f_i; } liga;")


def symbol_only():
    names = [".notdef", "A"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0xF041: "A"})
    fb.setupGlyf({n: box_glyph(600) for n in names})
    fb.setupHorizontalMetrics({".notdef": (500, 50), "A": (600, 50)})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable({"familyName": "Test Symbol", "styleName": "Regular"})
    fb.setupOS2(version=4, ulCodePageRange1=1 << 31)
    fb.setupPost()
    fb.setupHead(unitsPerEm=1000, created=0, modified=0)
    table = CmapSubtable.newSubtable(4)
    table.platformID, table.platEncID, table.language = 3, 0, 0
    table.cmap = {0xF041: "A"}
    fb.font["cmap"].tables = [table]
    return fb.font


def save(font, name):
    font.save(str(HERE / name), reorderTables=True)


# --- raw tables for faces no font tool would write -------------------------------

def head_table(units_per_em=1000, length=54):
    data = struct.pack(">HHiIIHH", 1, 0, 0x00010000, 0, 0x5F0F3CF5, 0x000B, units_per_em)
    data += b"\0" * 16  # created, modified
    data += struct.pack(">hhhhHHhhh", 0, -200, 1000, 800, 0, 8, 2, 0, 0)
    assert len(data) == 54
    return data[:length] if length <= 54 else data + b"\0" * (length - 54)


def hhea_table():
    return struct.pack(">HHhhhHhhhhhhhhhhhH", 1, 0, 800, -200, 90, 1000, 0, 0, 1000, 1, 0, 0,
                       0, 0, 0, 0, 0, 1)


def os2_table():
    data = struct.pack(">HhHHH", 4, 500, 400, 5, 0) + b"\0" * 52
    data += struct.pack(">hhhHH", 800, -200, 90, 900, 250)
    data += struct.pack(">II", 1, 0) + b"\0" * 18
    return data


def sfnt(tables):
    tags = sorted(tables)
    count = len(tags)
    out = struct.pack(">IHHHH", 0x00010000, count, 16, 0, 0)
    offset = 12 + 16 * count
    records, body = b"", b""
    for tag in tags:
        data = tables[tag]
        records += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + records + body


def write_raw(name, tables):
    (HERE / name).write_bytes(sfnt(tables))


def main():
    save(test_sans(1), "test_sans.ttf")
    save(test_sans(1 | 1 << 18), "test_sans_cjk.ttf")
    save(ascii_face("Wide Bold", {"space": 342, "A": 776, "a": 668}, 1005, -210, 50), "wide_bold.ttf")
    save(symbol_only(), "symbol_only.ttf")
    write_raw("no_glyphs.ttf", {"head": head_table(), "hhea": hhea_table(), "OS/2": os2_table()})
    write_raw("short_head.ttf", {"head": head_table(length=53), "hhea": hhea_table(), "OS/2": os2_table()})
    write_raw("head_only.ttf", {"head": head_table()})
    write_raw("no_os2.ttf", {"head": head_table(), "hhea": hhea_table()})
    write_raw("upem_zero.ttf", {"head": head_table(units_per_em=0), "hhea": hhea_table(),
                                "OS/2": os2_table()})


if __name__ == "__main__":
    main()

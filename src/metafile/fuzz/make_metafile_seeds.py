#!/usr/bin/env python3
"""Writes the seed inputs of the EMF and WMF playback fuzzers into
corpus/emf_metafile/ and corpus/wmf_metafile/: small record streams packed
with struct, one drawing feature or so each."""
import pathlib
import struct


def emf_record(kind, *words, fmt=None):
    if fmt:
        body = struct.pack(fmt, *words)
    else:
        body = struct.pack("<%dI" % len(words), *[w & 0xFFFFFFFF for w in words])
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(*records, bounds=(0, 0, 99, 99), handles=4):
    head = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, *bounds, 0, 0, 0, 0, 0x464D4520, 0x10000, 0, 0,
                       handles, 0, 0, 0, 0, 0, 0, 0, 0)
    body = head + b"".join(records) + struct.pack("<IIIII", 14, 20, 0, 16, 20)
    return body[:48] + struct.pack("<II", len(body), len(records) + 2) + body[56:]


def poly(kind, points, short=False):
    fmt = "<4iI" + ("%dh" if short else "%di") % (2 * len(points))
    return emf_record(kind, 0, 0, 0, 0, len(points), *[c for p in points for c in p], fmt=fmt)


def f32(*values):
    return [struct.unpack("<i", struct.pack("<f", v))[0] for v in values]


def wmf_record(function, *params):
    return struct.pack("<IH%dh" % len(params), 3 + len(params), function, *params)


def wmf(*records, box=(0, 0, 1000, 1000), objects=4):
    body = b"".join(records) + struct.pack("<IH", 3, 0)
    standard = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, objects, 0, 0)
    placeable = struct.pack("<IH4hHIH", 0x9AC6CDD7, 0, *box, 1440, 0, 0) if box else b""
    return placeable + standard + body


RECT = emf_record(43, 0, 0, 50, 50)
EMF_SEEDS = {
    "rectangle": emf(RECT),
    "ellipse_pie": emf(emf_record(42, 0, 0, 90, 60), emf_record(57, 2), emf_record(47, 0, 0, 90, 90, 90, 45, 45, 0)),
    "bezier_lines": emf(poly(2, [(0, 0), (10, 40), (60, 40), (90, 0)]), emf_record(27, 5, 5),
                        emf_record(54, 50, 5), poly(88, [(60, 20), (70, 30), (80, 40)], True),
                        poly(89, [(5, 90), (5, 5)], True)),
    "path_clip": emf(emf_record(59), emf_record(43, 10, 10, 80, 80), emf_record(60), emf_record(67, 5),
                     emf_record(59), poly(3, [(0, 0), (99, 0), (50, 99)]), emf_record(61), emf_record(60),
                     emf_record(63), emf_record(75, 0, 5)),
    "objects": emf(emf_record(38, 1, 0, 3, 0, 0x0000FF), emf_record(39, 2, 0, 0x00FF00), emf_record(37, 1),
                   emf_record(37, 2), emf_record(33), emf_record(37, -2147483643), RECT, emf_record(34, -1),
                   emf_record(40, 1), RECT, emf_record(95, 3, 0, 0, 0, 0, 0, 2, 0, 0xFF00FF),
                   emf_record(37, 3), RECT),
    "mapping": emf(emf_record(17, 8), emf_record(9, 200, 200), emf_record(11, 100, 100),
                   emf_record(10, -10, -10), emf_record(36, *f32(0.7, 0.7, -0.7, 0.7, 20, 0), 4), RECT),
    "poly_poly": emf(emf_record(91, 0, 0, 0, 0, 2, 6, 3, 3, *struct.unpack("<6i", struct.pack(
        "<12h", 0, 0, 10, 0, 10, 10, 20, 20, 30, 20, 30, 30)))),
    "gradient_rect": emf(emf_record(118, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 99, 99, 0xFF00FF00, 0xFF00, 0, 1)),
    "gradient_triangle": emf(emf_record(118, 0, 0, 0, 0, 3, 1, 2, 0, 0, 0, 0, 99, 0, 0xFF00, 0, 0, 99,
                                        0xFF000000, 0xFF00, 0, 1, 2)),
    "bitblt": emf(emf_record(76, *([0, 0, 0, 0, 10, 10, 40, 40, 0x00FF0062] + [0] * 14)),
                  emf_record(76, *([0, 0, 0, 0, 50, 50, 40, 40, 0x00F00021] + [0] * 14))),
    "refused_text": emf(RECT, emf_record(84, 0, 0, 0, 0, 1, 0, 0)),
}

WMF_SEEDS = {
    "rectangle": wmf(wmf_record(0x041B, 500, 500, 0, 0)),
    "shapes": wmf(wmf_record(0x0418, 900, 900, 100, 100), wmf_record(0x0324, 3, 0, 0, 500, 0, 0, 500),
                  wmf_record(0x0325, 2, 0, 0, 900, 900),
                  wmf_record(0x0538, 2, 3, 3, 0, 0, 100, 0, 0, 100, 500, 500, 600, 500, 500, 600)),
    "objects": wmf(wmf_record(0x02FA, 0, 10, 0, 0x00FF, 0), wmf_record(0x02FB, 0, 0), wmf_record(0x02FC, 0, 0xFF, 0),
                   wmf_record(0x012D, 0), wmf_record(0x012D, 2), wmf_record(0x01F0, 0), wmf_record(0x001E),
                   wmf_record(0x0106, 2), wmf_record(0x041B, 500, 500, 0, 0), wmf_record(0x0127, -1)),
    "window": wmf(wmf_record(0x020B, 100, 100), wmf_record(0x020C, 200, 400), wmf_record(0x020E, 100, 200),
                  wmf_record(0x0214, 100, 100), wmf_record(0x0213, 300, 300), wmf_record(0x0213, 100, 300),
                  wmf_record(0x041B, 300, 300, 100, 100)),
    "no_placeable": wmf(wmf_record(0x0103, 8), wmf_record(0x041B, 3, 2, 0, 0), box=None),
    "refused_text": wmf(wmf_record(0x041B, 500, 500, 0, 0), wmf_record(0x0521, 1, 0x41, 0, 0)),
}

if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent / "corpus"
    for target, seeds in (("emf_metafile", EMF_SEEDS), ("wmf_metafile", WMF_SEEDS)):
        folder = root / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)

"""EMF and WMF pictures through render_slide and render_png: a metafile that
plays becomes shape primitives, anything else stays an image (which the
rasteriser then skips). The pictures are packed record by record here."""
import struct

import scene_decks as d
from test_render_slide import opened

UNIT_SQUARE = [{"type": "move", "x": 0.0, "y": 0.0}, {"type": "line", "x": 1.0, "y": 0.0},
               {"type": "line", "x": 1.0, "y": 1.0}, {"type": "line", "x": 0.0, "y": 1.0}, {"type": "close"}]


def emf(*records, eof_size=20):
    """An EMF with bounds 0..99 and no millimetre sizes, the given records and an end record."""
    head = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 99, 99, 0, 0, 0, 0, 0x464D4520, 0x10000, 0, 0,
                       1, 0, 0, 0, 0, 0, 0, 0, 0)
    eof = struct.pack("<III", 14, eof_size, 0) + b"\0" * (eof_size - 12)
    return head + b"".join(records) + eof


def emr(kind, *words):
    return struct.pack("<II%di" % len(words), kind, 8 + 4 * len(words), *words)


def wmf(*records):
    body = b"".join(records) + struct.pack("<IH", 3, 0)
    placeable = struct.pack("<IH4hHIH", 0x9AC6CDD7, 0, 0, 0, 1000, 1000, 1440, 0, 0)
    return placeable + struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 0, 0, 0) + body


SQUARE = emr(43, 0, 0, 50, 50)


def primitives(picture, blip_extra=""):
    return d_render(picture, blip_extra)["primitives"]


def d_render(picture, blip_extra=""):
    deck = d.build_deck([{"shapes": d.pic(2, "P", "rIdMa.emf", blip_extra=blip_extra)}], media={"a.emf": picture})
    return opened(deck).render_slide(0).to_dict()


def test_square_becomes_one_custom_shape():
    for picture in (emf(SQUARE), wmf(struct.pack("<IH4h", 7, 0x041B, 500, 500, 0, 0))):
        (shape,) = primitives(picture)
        assert shape["kind"] == "shape" and shape["geometry"] == "custom"
        assert "shapeId" not in shape
        assert shape["clip"] == UNIT_SQUARE
        assert shape["evenOdd"] is True
        assert shape["fill"] == {"kind": "solid", "color": "#ffffff"}
        assert shape["stroke"]["color"] == "#000000" and shape["stroke"]["width"] == 1.0
        assert [c["type"] for c in shape["path"]] == ["move", "line", "line", "line", "close"]
        assert shape["path"][2] == {"type": "line", "x": 0.5, "y": 0.5}


def test_what_stays_an_image():
    for picture, blip in ((emf(emr(17, 7), SQUARE), ""), (emf(SQUARE, eof_size=16), ""),
                          (emf(SQUARE), "<a:grayscl/>"), (emf(), "")):
        (image,) = primitives(picture, blip)
        assert image["kind"] == "image" and image["assetId"] == "ppt/media/a.emf"


def test_rasteriser_skips_only_the_metafiles_that_stay_images():
    def skipped(picture):
        deck = d.build_deck([{"shapes": d.pic(2, "P", "rIdMa.emf")}], media={"a.emf": picture})
        return opened(deck).render_png(0, scale=0.25).skipped_images

    assert skipped(emf(SQUARE)) == 0
    assert skipped(emf(emr(84, 0, 0, 0, 0), SQUARE)) == 1  # text: refused as a whole

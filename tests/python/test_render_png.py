"""render_png: deterministic PNG bytes of small decks built per case, read
back with Pillow (an independent decoder)."""
import io
import struct
import threading
import zlib
from pathlib import Path

import pytest

import scene_decks as d

import _velmarquinth_pptx as vmq

Image = pytest.importorskip("PIL.Image")

FACES = Path(__file__).resolve().parents[2] / "src" / "text" / "test" / "faces"
TEST_SANS = (FACES / "test_sans.ttf").read_bytes()
EMU = 9525  # one pixel at 96 per inch


def opened(data):
    deck = vmq.Presentation.open(data)
    deck.register_font("Test Sans", TEST_SANS)
    return deck


def rect(shape_id, x, y, w, h, fill="FF8000", extra=""):
    return d.sp(shape_id, f"R{shape_id}", x * EMU, y * EMU, w * EMU, h * EMU,
                sppr=f'<a:solidFill><a:srgbClr val="{fill}"/></a:solidFill>{extra}')


def pixels(png):
    return Image.open(io.BytesIO(png)).convert("RGBA")


def chunks(png):
    out, at = [], 8
    while at < len(png):
        (length,) = struct.unpack(">I", png[at:at + 4])
        out.append((png[at + 4:at + 8], png[at + 8:at + 8 + length]))
        at += 12 + length
    return out


def test_png_layout_and_colour():
    deck = opened(d.build_deck([{"shapes": rect(2, 0, 0, 100, 100)}]))
    png = deck.render_png(0)
    assert (png.width, png.height, png.skipped_images) == (1280, 720, 0)
    parts = chunks(png.bytes)
    assert [kind for kind, _ in parts] == [b"IHDR", b"IDAT", b"IEND"]
    assert parts[0][1][8:] == bytes([8, 6, 0, 0, 0])
    assert parts[1][1][:2] == b"\x78\x01"
    image = pixels(png.bytes)
    assert image.getpixel((50, 50)) == (255, 128, 0, 255)
    assert image.getpixel((500, 500)) == (255, 255, 255, 255)


def test_white_slide_rows_use_paeth_then_up():
    png = opened(d.build_deck([{}])).render_png(0, scale=0.1).bytes
    raw = zlib.decompress(chunks(png)[1][1])
    row = 128 * 4 + 1
    assert raw[0] == 4
    assert all(raw[y * row] == 2 for y in range(1, 72))


def test_scales_and_size_limits():
    deck = opened(d.build_deck([{}]))
    assert (deck.render_png(0, scale=2).width, deck.render_png(0, scale=2).height) == (2560, 1440)
    for bad in (0, -1, float("nan"), float("inf"), 1e300, 1e-50):
        with pytest.raises(vmq.PptxError) as error:
            deck.render_png(0, scale=bad)
        assert str(error.value) == "render scale must be finite and positive"
    with pytest.raises(vmq.PptxError) as error:
        deck.render_png(0, scale=13)
    assert str(error.value) == "slide is 16640x9360px, past the 16384px limit"


def test_background_forms():
    deck = opened(d.build_deck([{}]))
    for text in ("Transparent", "", "blue", "SLIDE"):
        with pytest.raises(ValueError) as error:
            deck.render_png(0, background=text)
        assert str(error.value) == (
            f'background must be "slide", "transparent", or a #rrggbb color, not "{text}"')
    with pytest.raises(vmq.PptxError) as error:
        deck.render_png(0, background="#zz")
    assert str(error.value) == "bad color: #zz"
    with pytest.raises(TypeError):
        deck.render_png(0, background=5)


def test_transparent_base_keeps_a_translucent_slide_background():
    bg = '<p:bgPr><a:solidFill><a:srgbClr val="0000FF"><a:alpha val="50000"/></a:srgbClr></a:solidFill><a:effectLst/></p:bgPr>'
    deck = opened(d.build_deck([{"bg": bg}]))
    clear = pixels(deck.render_png(0, scale=0.1, background="transparent").bytes).getpixel((5, 5))
    assert clear[2] == 255 and abs(clear[3] - 128) <= 1
    red = pixels(deck.render_png(0, scale=0.1, background="#ff0000").bytes).getpixel((5, 5))
    assert red[3] == 255 and red[0] > 100 and red[2] > 100


SHADOW = ('<a:effectLst><a:outerShdw blurRad="0" dist="0" dir="0" algn="tl">'
          '<a:srgbClr val="000000"/></a:outerShdw></a:effectLst>')


def test_shadow_budget():
    shapes = "".join(rect(2 + i, 0, 0, 1280, 720, extra=SHADOW) for i in range(10))
    deck = opened(d.build_deck([{"shapes": shapes}]))
    deck.render_png(0, scale=1)
    with pytest.raises(vmq.PptxError) as error:
        deck.render_png(0, scale=4)
    assert str(error.value) == "shadows cover more than 134217728px on one slide"


def picture_deck(media, placements):
    """`media`: name -> bytes; `placements`: (name, x, y, w, h, extra src_rect)."""
    rels = [(f"rId{100 + i}", "image", f"../media/{name}") for i, name in enumerate(media)]
    index = {name: f"rId{100 + i}" for i, name in enumerate(media)}
    shapes = "".join(d.pic(2 + i, f"P{i}", index[name], x * EMU, y * EMU, w * EMU, h * EMU, src_rect=src,
                           sppr='<a:ln w="19050"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>')
                     for i, (name, x, y, w, h, src) in enumerate(placements))
    return d.build_deck([{"shapes": shapes, "rels": rels}], media=media)


def big_png(width, height, shade):
    """A PNG of one grey level, compressed well (rows repeat)."""
    row = b"\x00" + bytes([shade, shade, shade]) * width
    raw = zlib.compress(row * height, 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def skipped(data):
    deck = opened(data)
    return [deck.render_png(0, scale=0.25).skipped_images for _ in range(2)]


def test_skipped_images():
    one = d.png_bytes(4, 4)
    assert skipped(picture_deck({"a.png": one}, [("a.png", 0, 0, 100, 100, "")])) == [0, 0]
    assert skipped(picture_deck({"a.png": b"GIF89a" + b"\x01" * 40}, [("a.png", 0, 0, 100, 100, "")])) == [1, 1]
    assert skipped(picture_deck({"a.png": one}, [("a.png", 0, 0, 100, 100,
                                                  '<a:srcRect l="60000" r="60000"/>')])) == [0, 0]


def test_picture_budgets_do_not_depend_on_the_cache():
    big = big_png(5000, 5000, 10)
    assert skipped(picture_deck({"a.png": big_png(8000, 5000, 10)}, [("a.png", 0, 0, 100, 100, "")])) == [1, 1]
    assert skipped(picture_deck({"a.png": big}, [("a.png", 0, 0, 100, 100, "")])) == [0, 0]
    three = {f"{i}.png": big_png(5000, 5000, 10 + i) for i in range(3)}
    assert skipped(picture_deck(three, [(name, 0, 0, 100, 100, "") for name in three])) == [1, 1]
    assert skipped(picture_deck({"a.png": big}, [("a.png", 0, 0, 100, 100, ""), ("a.png", 200, 0, 100, 100, "")])) == [0, 0]


def test_missing_media_part_is_skipped():
    data = picture_deck({"a.png": d.png_bytes(2, 2)}, [("a.png", 0, 0, 100, 100, "")])
    # Point the picture at a part the package does not hold.
    import zipfile
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for item in src.infolist():
            body = src.read(item.filename)
            if item.filename == "ppt/slides/_rels/slide1.xml.rels":
                body = body.replace(b"../media/a.png", b"../media/gone.png")
            z.writestr(item, body)
    assert opened(out.getvalue()).render_png(0, scale=0.25).skipped_images == 1


def test_same_bytes_every_time_and_on_threads():
    shapes = rect(2, 10, 10, 300, 200, extra=SHADOW) + rect(3, 400, 100, 200, 300, fill="3366CC")
    data = d.build_deck([{"shapes": shapes}])
    a, b = opened(data), opened(data)
    first = a.render_png(0, scale=0.5).bytes
    assert a.render_png(0, scale=0.5).bytes == first
    assert b.render_png(0, scale=0.5).bytes == first
    results = [None] * 4

    def work(i):
        results[i] = opened(data).render_png(0, scale=0.5).bytes

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [first] * 4


def two_halves(width, height):
    """Red left half, blue right half."""
    image = Image.new("RGB", (width, height), (0, 0, 255))
    image.paste((255, 0, 0), (0, 0, width // 2, height))
    return image


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def test_quarter_turn_jpeg_is_drawn_upright():
    exif = Image.Exif()
    exif[0x0112] = 6  # shown turned a quarter clockwise
    jpeg = encoded(two_halves(40, 20), "JPEG", exif=exif.tobytes(), quality=95)
    deck = opened(picture_deck({"a.jpeg": jpeg}, [("a.jpeg", 0, 0, 100, 200, "")]))
    png = deck.render_png(0)
    assert png.skipped_images == 0
    image = pixels(png.bytes)
    top, bottom = image.getpixel((50, 40)), image.getpixel((50, 160))
    assert top[0] > 200 and top[2] < 60, top
    assert bottom[2] > 200 and bottom[0] < 60, bottom


def test_damaged_exif_is_read_as_upright():
    exif = Image.Exif()
    exif[0x0112] = 6
    jpeg = bytearray(encoded(two_halves(40, 20), "JPEG", exif=exif.tobytes()))
    at = jpeg.index(b"Exif\x00\x00") + 6
    jpeg[at + 4:at + 8] = b"\xff\xff\xff\x7f"  # the first directory lies past the end
    deck = opened(picture_deck({"a.jpeg": bytes(jpeg)}, [("a.jpeg", 0, 0, 200, 100, "")]))
    png = deck.render_png(0)
    assert png.skipped_images == 0
    left = pixels(png.bytes).getpixel((40, 50))
    assert left[0] > 200 and left[2] < 60


@pytest.mark.parametrize("fmt", ["PNG", "JPEG", "GIF", "WEBP", "TIFF", "BMP"])
def test_every_format_draws_and_damaged_files_print_nothing(fmt, capfd):
    good = encoded(two_halves(40, 20), fmt)
    deck = opened(picture_deck({"a.png": good}, [("a.png", 0, 0, 200, 100, "")]))
    png = deck.render_png(0)
    assert png.skipped_images == 0, fmt
    left = pixels(png.bytes).getpixel((40, 50))
    assert left[0] > 200 and left[2] < 60, (fmt, left)
    damaged = good[: len(good) // 2] + b"\x00" * 7
    deck = opened(picture_deck({"a.png": damaged}, [("a.png", 0, 0, 200, 100, "")]))
    deck.render_png(0, scale=0.25)
    captured = capfd.readouterr()
    assert captured.out == "" and captured.err == "", fmt


def busy_picture(width, height):
    """Noise with coloured bands: every scaling of it shows."""
    image = Image.merge("RGB", [Image.effect_noise((width, height), 80) for _ in range(3)])
    for i in range(0, width, 37):
        image.paste((255, 40 * (i % 7), 0), (i, 0, i + 5, height))
    return encoded(image, "PNG")


def scaled_pictures_deck():
    media = {"big.png": busy_picture(900, 600), "small.png": busy_picture(30, 20)}
    line = '<a:ln w="19050"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>'
    shadow = ('<a:effectLst><a:outerShdw blurRad="50800" dist="38100" dir="2700000" algn="tl">'
              '<a:srgbClr val="000000"><a:alpha val="50000"/></a:srgbClr></a:outerShdw></a:effectLst>')
    rels = [("rId100", "image", "../media/big.png"), ("rId101", "image", "../media/small.png")]

    def picture(shape_id, rid, x, y, w, h, rot=None, extra=""):
        xml = d.pic(shape_id, f"P{shape_id}", rid, round(x * EMU), round(y * EMU), round(w * EMU), round(h * EMU),
                    sppr=line + extra)
        return xml.replace("<a:xfrm>", f'<a:xfrm rot="{rot}">') if rot else xml

    first = (picture(2, "rId100", 10, 10, 151, 101) + picture(3, "rId100", 200, 30, 433, 289, extra=shadow)
             + picture(4, "rId101", 700, 40, 333, 222) + picture(5, "rId100", 300, 400, 250, 166, rot=1800000)
             + picture(6, "rId101", 900, 400, 250, 166, rot=5400000, extra=shadow))
    second = picture(2, "rId100", 40.5, 20.25, 611, 407) + picture(3, "rId101", 700, 300, 61, 41)
    return d.build_deck([{"shapes": first, "rels": rels}, {"shapes": second, "rels": rels}], media=media)


def test_scaled_pictures_give_the_same_bytes_warm_or_cold():
    # Pictures drawn smaller and larger than their pixels, turned and not,
    # with shadows: the scaled copies a deck keeps between renders never
    # change what a render shows.
    data = scaled_pictures_deck()
    warm = opened(data)
    first = [warm.render_png(i, scale=0.75).bytes for i in (0, 1)]
    assert [warm.render_png(i, scale=0.75).bytes for i in (1, 0)] == first[::-1]
    assert opened(data).render_png(1, scale=0.75).bytes == first[1]
    assert opened(data).render_png(0, scale=0.75).bytes == first[0]
    warm.render_png(0, scale=1.5)
    assert warm.render_png(0, scale=0.75).bytes == first[0]
    # The shrunken picture is drawn: its box is no flat colour.
    box = pixels(first[0]).convert("L").crop((15, 15, 105, 70))
    low, high = box.getextrema()
    assert high - low > 60

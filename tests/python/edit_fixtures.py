"""Small decks for the editing tests, written by python-pptx (an independent .pptx library)."""
import io
import struct
import zlib


def tiny_png():
    """A 1x1 red PNG, built byte by byte."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"\x00\xff\x00\x00")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def shapes_deck():
    """One "Title Only" slide: the title placeholder (no frame of its own), a
    freeform (custom geometry), a picture, and a group of two text shapes."""
    from pptx import Presentation
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu

    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[5])
    slide.shapes.title.text = "Title"
    builder = slide.shapes.build_freeform(Emu(100000), Emu(100000), scale=1.0)
    builder.add_line_segments([(Emu(600000), Emu(100000)), (Emu(350000), Emu(500000))])
    builder.convert_to_shape()
    slide.shapes.add_picture(io.BytesIO(tiny_png()), Emu(1000000), Emu(1000000), Emu(500000), Emu(500000))
    group = slide.shapes.add_group_shape()
    for k in range(2):
        member = group.shapes.add_shape(MSO_SHAPE.RECTANGLE, Emu(2000000 + k * 600000), Emu(2000000),
                                        Emu(500000), Emu(400000))
        member.text_frame.text = f"member {k}"
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()

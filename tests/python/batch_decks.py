"""The deck of the batch, read-out and search tests, written by python-pptx:
one "Title Only" slide holding the title placeholder (inheriting its frame,
no text), a box reading "Hello", a box whose story is "aaaa" then "Aa", a
freeform (custom geometry), a picture and a group of two rectangles; and a
second blank slide."""
import io

from edit_fixtures import tiny_png


def batch_deck():
    from pptx import Presentation
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu

    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[5])
    hello = slide.shapes.add_textbox(Emu(100000), Emu(100000), Emu(2000000), Emu(400000))
    hello.text_frame.text = "Hello"
    story = slide.shapes.add_textbox(Emu(100000), Emu(600000), Emu(2000000), Emu(800000))
    story.text_frame.text = "aaaa"
    story.text_frame.add_paragraph().text = "Aa"
    builder = slide.shapes.build_freeform(Emu(100000), Emu(1500000), scale=1.0)
    builder.add_line_segments([(Emu(600000), Emu(1500000)), (Emu(350000), Emu(1900000))])
    builder.convert_to_shape()
    slide.shapes.add_picture(io.BytesIO(tiny_png()), Emu(3000000), Emu(1000000), Emu(500000), Emu(500000))
    group = slide.shapes.add_group_shape()
    for k in range(2):
        group.shapes.add_shape(MSO_SHAPE.RECTANGLE, Emu(4000000 + k * 600000), Emu(2000000), Emu(500000), Emu(400000))
    prs.slides.add_slide(prs.slide_layouts[6])
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def write_fixture(path):
    """Writes the deck to `path` (for looking at it outside the tests)."""
    with open(path, "wb") as f:
        f.write(batch_deck())


if __name__ == "__main__":
    import sys

    write_fixture(sys.argv[1] if len(sys.argv) > 1 else "batch_deck.pptx")

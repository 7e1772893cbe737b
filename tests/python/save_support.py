"""Helpers for the saving tests: the raw entries of a package, and decks
written by python-pptx (an independent .pptx library) for fixtures."""
import io
import struct
import zipfile


def raw_entries(data):
    """Entry names in archive order, each with its method, CRC, sizes and the
    compressed bytes exactly as stored."""
    archive = zipfile.ZipFile(io.BytesIO(data))
    entries = []
    for info in archive.infolist():
        header = data[info.header_offset : info.header_offset + 30]
        name_length, extra_length = struct.unpack("<HH", header[26:30])
        start = info.header_offset + 30 + name_length + extra_length
        stored = data[start : start + info.compress_size]
        entries.append((info.filename, info.compress_type, info.CRC, info.file_size, stored))
    return entries


def entry_names(data):
    return zipfile.ZipFile(io.BytesIO(data)).namelist()


def read_entry(data, name):
    return zipfile.ZipFile(io.BytesIO(data)).read(name)


def python_pptx_deck(slides=3, notes=()):
    """A deck of `slides` title-and-content slides with a title and a body
    each; the slides at the positions in `notes` carry speaker notes."""
    from pptx import Presentation
    from pptx.util import Inches

    prs = Presentation()
    for i in range(slides):
        slide = prs.slides.add_slide(prs.slide_layouts[1])
        slide.shapes.title.text = f"Slide title {i + 1}"
        slide.placeholders[1].text = f"Body text {i + 1}"
        box = slide.shapes.add_textbox(Inches(1), Inches(5), Inches(3), Inches(1))
        box.text_frame.text = f"Box {i + 1}"
        if i in notes:
            slide.notes_slide.notes_text_frame.text = f"Notes {i + 1}"
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def python_pptx_view(data):
    """What python-pptx reads of a deck: per slide its shape names and texts."""
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    return [
        [(shape.name, shape.text_frame.text if shape.has_text_frame else None) for shape in slide.shapes]
        for slide in prs.slides
    ]

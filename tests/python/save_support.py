"""Helpers for the saving tests: the raw entries of a package, and decks
written by python-pptx (an independent .pptx library) for fixtures."""
import io
import json
import re
import struct
import zipfile

from _velmarquinth_pptx import PptxError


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


PRESENTATION_ML = "application/vnd.openxmlformats-officedocument.presentationml."
REL_TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def patch_package(data, changes):
    """The package with entries replaced or added: `changes` maps an entry
    name to its new bytes (or text), None removes it. New entries go last."""
    source = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    pending = dict(changes)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for name in source.namelist():
            if name in pending:
                content = pending.pop(name)
                if content is None:
                    continue
            else:
                content = source.read(name)
            target.writestr(name, content.encode() if isinstance(content, str) else content)
        for name, content in pending.items():
            if content is not None:
                target.writestr(name, content.encode() if isinstance(content, str) else content)
    return out.getvalue()


def text_of(data, name):
    return read_entry(data, name).decode()


def with_override(types_xml, part, content_type):
    return types_xml.replace("</Types>", f'<Override PartName="/{part}" ContentType="{content_type}"/></Types>')


def with_relationship(rels_xml, rel_id, type_tail, target):
    return rels_xml.replace(
        "</Relationships>", f'<Relationship Id="{rel_id}" Type="{REL_TYPES}{type_tail}" Target="{target}"/></Relationships>'
    )


def png(color):
    from PIL import Image

    out = io.BytesIO()
    Image.new("RGB", (2, 2), color).save(out, "PNG")
    return out.getvalue()


def rich_deck():
    """Three slides; the second has notes, a legacy comment, an image of its
    own and an image it shares with the third, and belongs to a custom show
    with the third."""
    from pptx import Presentation
    from pptx.util import Inches

    prs = Presentation()
    own, shared = io.BytesIO(png("red")), io.BytesIO(png("blue"))
    for i in range(3):
        slide = prs.slides.add_slide(prs.slide_layouts[1])
        slide.shapes.title.text = f"Slide title {i + 1}"
        if i == 1:
            slide.shapes.add_picture(own, Inches(1), Inches(1))
            slide.notes_slide.notes_text_frame.text = "Notes of two"
        if i >= 1:
            shared.seek(0)
            slide.shapes.add_picture(shared, Inches(4), Inches(1))
    out = io.BytesIO()
    prs.save(out)
    data = out.getvalue()
    presentation = text_of(data, "ppt/presentation.xml")
    ids = re.findall(r'<p:sldId id="\d+" r:id="(rId\d+)"/>', presentation)
    show = (
        '<p:custShowLst><p:custShow name="Show" id="0"><p:sldLst>'
        f'<p:sld r:id="{ids[1]}"/><p:sld r:id="{ids[2]}"/></p:sldLst></p:custShow></p:custShowLst>'
    )
    presentation = presentation.replace("<p:defaultTextStyle>", show + "<p:defaultTextStyle>")
    comments = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<p:cmLst xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
        '<p:cm authorId="0" dt="2024-05-01T10:00:00.000" idx="1"><p:pos x="10" y="10"/>'
        "<p:text>Check this</p:text></p:cm></p:cmLst>"
    )
    authors = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<p:cmAuthorLst xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
        '<p:cmAuthor id="0" name="Ann" initials="A" lastIdx="1" clrIdx="0"/></p:cmAuthorLst>'
    )
    types = text_of(data, "[Content_Types].xml")
    types = with_override(types, "ppt/comments/comment2.xml", PRESENTATION_ML + "comments+xml")
    types = with_override(types, "ppt/commentAuthors.xml", PRESENTATION_ML + "commentAuthors+xml")
    return patch_package(
        data,
        {
            "[Content_Types].xml": types,
            "ppt/presentation.xml": presentation,
            "ppt/_rels/presentation.xml.rels": with_relationship(
                text_of(data, "ppt/_rels/presentation.xml.rels"), "rId90", "commentAuthors", "commentAuthors.xml"
            ),
            "ppt/slides/_rels/slide2.xml.rels": with_relationship(
                text_of(data, "ppt/slides/_rels/slide2.xml.rels"), "rId90", "comments", "../comments/comment2.xml"
            ),
            "ppt/comments/comment2.xml": comments,
            "ppt/commentAuthors.xml": authors,
        },
    )


def ids_256_257_300():
    """Three slides with ids 256, 257 and 300 and a relationships part for a
    slide 4 that does not exist."""
    source = python_pptx_deck(3)
    presentation = text_of(source, "ppt/presentation.xml").replace('id="258"', 'id="300"')
    stray = '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>'
    return patch_package(source, {"ppt/presentation.xml": presentation, "ppt/slides/_rels/slide4.xml.rels": stray})


def linked_deck():
    """Three slides; a text box on the first jumps to the second when clicked."""
    from pptx import Presentation
    from pptx.util import Inches

    prs = Presentation()
    slides = [prs.slides.add_slide(prs.slide_layouts[6]) for _ in range(3)]
    for i, slide in enumerate(slides):
        box = slide.shapes.add_textbox(Inches(1), Inches(1), Inches(4), Inches(1))
        box.text_frame.text = f"Box {i + 1}"
    slides[0].shapes[0].click_action.target_slide = slides[1]
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


EDIT_MIX_NOTES = "Speaker notes\nsecond line"


def edit_mix(deck):
    """Moves, resizes, fills and strokes the first shapes, types into the
    first story, adds a shape, a text box, a comment and speaker notes and
    removes a shape; edits the deck refuses for a shape are left out."""
    slide = deck.snapshot().slides[0]
    shapes = [s for s in slide.shapes if s.kind == "shape"]
    attempts = []
    if slide.shapes:
        first = slide.shapes[0]
        attempts.append(lambda: deck.move_shape(0, first.id, first.x + 12700, first.y + 12700))
    if len(slide.shapes) > 1:
        second = slide.shapes[1]
        attempts.append(lambda: deck.resize_shape(0, second.id, max(second.width, 1) + 12700, max(second.height, 1)))
    if shapes:
        attempts.append(lambda: deck.set_shape_fill(0, shapes[0].id, "3366cc"))
        attempts.append(lambda: deck.set_shape_stroke(0, shapes[-1].id, width_pt=1.5))
    stories = [story for s in slide.shapes for story in s.stories]
    if stories:
        attempts.append(lambda: deck.insert_text(stories[0].id, 0, "Typed "))
    attempts.append(lambda: deck.add_shape(0, "roundRect", x=0, y=0, width=914400, height=457200, name="Added"))
    attempts.append(lambda: deck.add_text_box(0, x=0, y=914400, width=914400, height=457200, text="Box", bold=True))
    attempts.append(lambda: deck.add_comment(0, "Looks good", author="Ana", initials="AB", created="2024-05-01T10:00:00"))
    attempts.append(lambda: deck.apply_edits_json(json.dumps({
        "expectVersion": deck.version(), "history": "separate",
        "steps": [{"op": "setSlideNotes", "target": {"slideId": slide.id}, "text": EDIT_MIX_NOTES}]})))
    if len(slide.shapes) > 2:
        attempts.append(lambda: deck.remove_shape(0, slide.shapes[-1].id))
    for attempt in attempts:
        try:
            attempt()
        except (PptxError, ValueError, KeyError):
            pass

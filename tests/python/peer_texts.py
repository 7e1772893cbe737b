"""What python-pptx reads as run text, and Markdown read back as plain text through cmark-gfm.

Shared by the corpus tests of the structured and Markdown exports and by the Markdown coverage benchmark.
"""
import html
import io
import re


def peer_run_texts(data):
    """Every non-empty run text python-pptx reads, per slide (hidden ones too): shapes, group members, table
    cells and notes, each as (text, spanned) where spanned marks a cell a merge covers."""
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    per_slide = []

    def frame(text_frame, out, spanned=False):
        for paragraph in text_frame.paragraphs:
            for run in paragraph.runs:
                if run.text:
                    out.append((run.text, spanned))

    def shapes(collection, out):
        for shape in collection:
            if shape.shape_type == 6:  # group
                shapes(shape.shapes, out)
            if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
                frame(shape.text_frame, out)
            if getattr(shape, "has_table", False) and shape.has_table:
                for row in shape.table.rows:
                    for cell in row.cells:
                        frame(cell.text_frame, out, cell.is_spanned)

    for slide in prs.slides:
        out = []
        shapes(slide.shapes, out)
        if slide.has_notes_slide and slide.notes_slide.notes_text_frame is not None:
            frame(slide.notes_slide.notes_text_frame, out)
        per_slide.append(out)
    return per_slide


def words(text):
    """The text with every run of white space (no-break spaces included) as one space, trimmed."""
    return " ".join(text.split())


def markdown_as_text(markdown):
    """What a reader of the Markdown sees: cmark-gfm's HTML (raw HTML kept, as tables are HTML) without its
    tags and comments, entities decoded, white space collapsed.

    Only the table extension is on. GFM's extended autolinks take a URL in running text as written, so the
    backslashes that keep its "_" or "~" from being read as markup would show in it (cmark-gfm keeps them in
    the link text and its href); a reader without that extension sees the URL as the deck has it."""
    import cmarkgfm

    rendered = cmarkgfm.markdown_to_html_with_extensions(markdown, options=cmarkgfm.Options.CMARK_OPT_UNSAFE,
                                                         extensions=["table"])
    rendered = re.sub(r"<!--.*?-->", " ", rendered, flags=re.S)
    # Block tags part words (adjacent table cells are not one word); inline ones, such as an autolink, do not.
    rendered = re.sub(r"</?(?:p|h[1-6]|li|ul|ol|blockquote|table|thead|tbody|tr|td|th|br|hr|pre)\b[^>]*>", " ",
                      rendered)
    return words(html.unescape(re.sub(r"<[^>]+>", "", rendered)))


def shows(text, document):
    """Whether `text` occurs in the plain `document` text, white space collapsed."""
    return words(text) in document

#!/usr/bin/env python3
"""Opens a deck and prints its slides, shapes and text through the snapshot records,
then edits one slide (a text box, a recoloured and moved shape, retitled text) and
prints it again.

Usage: scripts/demo.py [deck.pptx]   (default: samples/sample.pptx)
"""
import sys
from pathlib import Path

import _velmarquinth_pptx as vmq

DEFAULT_DECK = Path(__file__).resolve().parents[1] / "samples" / "sample.pptx"
EMU_PER_INCH = 914400


def inches(emu):
    return f"{emu / EMU_PER_INCH:.2f}in"


def describe_shape(shape, depth):
    pad = "  " * depth
    extras = [shape.kind, shape.geometry]
    if shape.placeholder:
        extras.append(f"placeholder={shape.placeholder}")
    if shape.fill_color:
        extras.append(f"fill={shape.fill_color}")
    if shape.media_path:
        extras.append(f"media={shape.media_path}")
    if shape.width or shape.height:
        frame = f"at ({inches(shape.x)}, {inches(shape.y)}) size {inches(shape.width)} x {inches(shape.height)}"
    else:
        frame = "frame from its layout"  # a placeholder that sets no frame of its own
    print(f"{pad}- {shape.name!r} [{', '.join(extras)}] {frame}")
    for story in shape.stories:
        for paragraph in story.paragraphs:
            if not paragraph.text:
                continue
            bullet = "  " * paragraph.level
            styles = {k for run in paragraph.runs for k in ("bold", "italic") if getattr(run, k)}
            note = f"  ({', '.join(sorted(styles))})" if styles else ""
            print(f"{pad}    {bullet}{paragraph.text!r}{note}")
    for child in shape.children:
        describe_shape(child, depth + 1)


def describe_slide(slide):
    print(f"\nslide {slide.index + 1} ({slide.id}, layout {slide.layout}): {len(slide.shapes)} shape(s)")
    for shape in slide.shapes:
        describe_shape(shape, 1)


def edit_slide(deck, index):
    """A few single edits on one slide; each returns a record of what it changed."""
    slide = deck.slide(index)
    box = deck.add_text_box(slide.id, x=EMU_PER_INCH // 2, y=5 * EMU_PER_INCH, width=4 * EMU_PER_INCH,
                            height=EMU_PER_INCH // 2, text="Added by the demo", bold=True, color="#C00000")
    print(f"  added {box.shape_id} at position {box.index}")
    shaped = [s for s in slide.shapes if s.kind == "shape" and s.geometry not in ("rect", "custom")]
    if shaped:
        target = shaped[0]
        fill = deck.set_shape_fill(slide.id, target.id, "70AD47")
        moved = deck.move_shape(slide.id, target.id, target.x + EMU_PER_INCH // 4, target.y)
        print(f"  {target.name!r}: fill {fill.before} -> {fill.after}, "
              f"x {inches(moved.before.x)} -> {inches(moved.after.x)}")
    titled = [s for s in slide.shapes if s.placeholder in ("title", "ctrTitle") and s.stories]
    if titled:
        story = titled[0].stories[0]
        end = len(story.paragraphs[0].text.encode("utf-16-le")) // 2  # offsets count UTF-16 units
        edit = deck.insert_text(story.id, end, " (edited)", italic=True)
        print(f"  title story {story.id}: inserted {edit.text!r} at {edit.start}..{edit.end}")


def main(argv):
    path = Path(argv[1]) if len(argv) > 1 else DEFAULT_DECK
    deck = vmq.Presentation.open_path(path)
    snapshot = deck.snapshot()
    print(f"{path.name}: {len(snapshot.slides)} slide(s), "
          f"{inches(snapshot.width_emu)} x {inches(snapshot.height_emu)}, version {deck.version()}")
    for slide in snapshot.slides:
        describe_slide(slide)
    media = deck.media()
    if media:
        print(f"\nmedia: {', '.join(f'{m.path} ({m.content_type}, {len(m.bytes)} bytes)' for m in media)}")
    if len(deck):
        index = min(2, len(deck) - 1)
        print(f"\nediting slide {index + 1}:")
        edit_slide(deck, index)
        describe_slide(deck.slide(index))
        print(f"\nversion {deck.version()}, edited: {deck.is_edited}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

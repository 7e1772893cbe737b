#!/usr/bin/env python3
"""Opens a deck and prints its slides, shapes and text through the snapshot records.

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


def main(argv):
    path = Path(argv[1]) if len(argv) > 1 else DEFAULT_DECK
    deck = vmq.Presentation.open_path(path)
    snapshot = deck.snapshot()
    print(f"{path.name}: {len(snapshot.slides)} slide(s), "
          f"{inches(snapshot.width_emu)} x {inches(snapshot.height_emu)}, version {deck.version()}")
    for slide in snapshot.slides:
        print(f"\nslide {slide.index + 1} ({slide.id}, layout {slide.layout}): {len(slide.shapes)} shape(s)")
        for shape in slide.shapes:
            describe_shape(shape, 1)
    media = deck.media()
    if media:
        print(f"\nmedia: {', '.join(f'{m.path} ({m.content_type}, {len(m.bytes)} bytes)' for m in media)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

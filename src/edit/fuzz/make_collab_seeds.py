#!/usr/bin/env python3
"""Seeds the collaboration fuzz targets.

collab_update: peer updates for the repository's sample deck (the target
opens it as client 1): our replica's comment edits as a diff, a
pycrdt peer's story and row edits, an update that waits for an earlier one,
a value the deck cannot read, and a cut-off update. Needs the built module
(make module) and pycrdt.

state_vector: hand-made vectors around each bound of the reader."""
from pathlib import Path

import pycrdt

import _velmarquinth_pptx as m

HERE = Path(__file__).resolve().parent
SAMPLE = HERE.parents[2] / "samples" / "sample.pptx"
CORPUS = HERE / "corpus"


def varuint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def update_seeds():
    deck = SAMPLE.read_bytes()
    target = m.Presentation.open_collaborative(deck, client_id=1)
    peer = m.Presentation.open_collaborative(deck, client_id=2)
    peer.set_comment_flavor("modern")
    top = peer.add_comment(0, "seed", author="p", created="2024-01-01").comment_id
    peer.reply_to_comment(top, "reply", author="q", created="2024-01-02")
    yield "comments_diff", peer.diff(target.state_vector())

    doc = pycrdt.Doc(client_id=3)
    doc.apply_update(target.state_as_update())
    start = doc.get_state()
    stories = doc.get("pptx:stories", type=pycrdt.Map)
    story = stories[sorted(stories.keys())[0]]
    story.insert(0, "pycrdt ")
    first = doc.get_update(start)
    middle = doc.get_state()
    shapes = doc.get("pptx:shapes", type=pycrdt.Map)
    shape = shapes[sorted(shapes.keys())[0]]
    shape["name"] = "renamed"
    yield "pycrdt_story", first
    yield "pycrdt_waiting", doc.get_update(middle)  # needs the story edit first
    shape["x"] = 2**60
    yield "pycrdt_unreadable", doc.get_update(start)
    yield "cut_off", first[: len(first) // 2]


def vector_seeds():
    yield "empty_vector", varuint(0)
    yield "two_entries", varuint(2) + varuint(1) + varuint(5) + varuint(2**60) + varuint(7)
    yield "repeated_client", varuint(2) + varuint(4) + varuint(1) + varuint(4) + varuint(9)
    yield "over_payload", b"\x03\x01\x01"
    yield "trailing", varuint(1) + varuint(5) + varuint(7) + b"\x00"
    yield "clock_too_big", varuint(1) + varuint(5) + varuint(2**32)
    yield "count_too_big", b"\x80\x80\x80\x80\x10"


def main():
    for folder, seeds in (("collab_update", update_seeds()), ("state_vector", vector_seeds())):
        out = CORPUS / folder
        out.mkdir(parents=True, exist_ok=True)
        for name, data in seeds:
            (out / f"{name}.bin").write_bytes(data)
            print(f"{folder}/{name}.bin: {len(data)} bytes")


if __name__ == "__main__":
    main()

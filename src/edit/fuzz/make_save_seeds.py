#!/usr/bin/env python3
"""Seeds the save_roundtrip fuzz target: each seed is an edit script for the
target's built-in deck (one operation byte, then its argument bytes; see
save_roundtrip_fuzz.cc)."""
from pathlib import Path

OUT = Path(__file__).resolve().parent / "corpus" / "save_roundtrip"


def text(s):
    data = s.encode()
    return bytes([len(data)]) + data


SEEDS = {
    "unchanged": b"",
    "move_last_first": bytes([0, 2, 0]),
    "delete_second": bytes([1, 1, 1]),
    "delete_order_only": bytes([1, 0, 0]),
    "insert_first": bytes([2]) + text("Slide 4") + bytes([1, 0]),
    "move_then_insert": bytes([0, 0, 2, 2]) + text("New") + bytes([0, 3]),
    "shape_x": bytes([3, 0, 0, 0, 0, 0, 200]),
    "shape_nan_rotation": bytes([3, 0, 0, 0, 4, 1]),
    "shape_huge_width": bytes([3, 0, 0, 1, 2, 2]),
    "pending_present": bytes([7, 0, 0]) + text("Z") + bytes([4, 0, 4]) + text('{"a":[[7,0]]}'),
    "pending_garbage": bytes([4, 1, 4]) + text("not json"),
    "notes": bytes([5, 0, 0, 4]) + text("hello"),
    "slide_source_part": bytes([5, 1, 2, 4]) + text("ppt/slides/slide1.xml"),
    "remove_shape": bytes([6, 0, 1]),
    "typing": bytes([7, 1, 3]) + text("typed"),
    "comment_removed": bytes([8, 1]),
    "comment_resolved": bytes([8, 0, 3, 0]),
    "flavour": bytes([4, 2, 4]) + text("modern"),
    "slide_name_not_xml": bytes([2, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F]) + b"Slide 4\x01\x00",
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()

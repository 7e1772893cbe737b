#!/usr/bin/env python3
"""Seeds the save_roundtrip fuzz target: each seed is an edit script for the
target's built-in deck (one operation byte, then its argument bytes; see
save_roundtrip_fuzz.cc)."""
from pathlib import Path

OUT = Path(__file__).resolve().parent / "corpus" / "save_roundtrip"


def text(s):
    data = s.encode()
    return bytes([len(data)]) + data


EDIT_OPS = 18  # the single edits of edit/test/edit_mix.h


def single_edits(variant):
    """Every single edit once: op 9, the edit, then slide, shape, story,
    two values and the variant byte."""
    return b"".join(bytes([9, op, 0, op % 3, op % 2, 3 + op, 2 * op, variant]) for op in range(EDIT_OPS))


def comment(kind, *rest):
    return bytes([10, 0, kind]) + b"".join(r if isinstance(r, bytes) else bytes([r]) for r in rest)


def comment_body(words):
    return text(words) + text("Ana") + text("AB") + bytes([1]) + text("2024-05-01T10:00:00")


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
    "single_edits": single_edits(0),
    "single_edits_variants": single_edits(0x5A),
    "single_edits_hostile": single_edits(0xFF),
    "comment_writes": comment(0, 2, 10, 20, comment_body("Looks good")) + comment(1, comment_body("Agreed"))
    + comment(2, 0) + comment(0, 0, 1, 1, comment_body("Second")) + comment(3),
    "comment_modern": comment(3) + comment(4, 1) + comment(0, 1, 5, 5, comment_body("Threaded")) + comment(1, comment_body("Reply"))
    + comment(2, 0),
    "comment_and_slide_edits": comment(0, 0, 0, 0, comment_body("On one")) + bytes([0, 0, 2])
    + bytes([9, 13, 0, 0, 0, 0, 0, 0]) + bytes([1, 1, 1]),
    "slide_name_not_xml": bytes([2, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F]) + b"Slide 4\x01\x00",
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed inputs of the preset geometry fuzzer (see the layout note in
preset_geometry_fuzz.cc) into corpus/preset_geometry/."""
import math
import pathlib
import struct

GUIDES = ["adj", "adj1", "adj2", "adj3", "adj4", "adj5", "vf"]


def seed(name, aspect, guides=()):
    if isinstance(name, int):
        out = bytes([0x80 | name])
    else:
        raw = name.encode()
        out = bytes([len(raw)]) + raw
    out += struct.pack("<d", aspect)
    for guide, value in guides:
        out += bytes([GUIDES.index(guide)]) + struct.pack("<d", value)
    return out


SEEDS = {
    "right_arrow_wide": seed("rightArrow", 2.0),
    "star05": seed("star05", 1.0, [("adj", 0.7)]),
    "circular_arrow_flat": seed("circularArrow", 1e-6, [("adj2", 1e9), ("adj5", 0.0)]),
    "cloud_far_tip": seed("cloudCallout", 1e6, [("adj1", 1e300), ("adj2", -math.inf)]),
    "bent_arrow_nan": seed("bentArrow", math.nan, [("adj4", math.nan), ("adj1", 5.0)]),
    "picked_name": seed(5, 0.0, [("vf", -3.0)]),
    "unknown_name": seed("starfish", 3.0),
}

if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "preset_geometry"
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, data in SEEDS.items():
        (folder / file_name).write_bytes(data)

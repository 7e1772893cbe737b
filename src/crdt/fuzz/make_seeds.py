#!/usr/bin/env python3
"""Writes the decoder fuzzer's seed inputs: updates made by the test driver
and by pycrdt covering every content kind, plus a few edge cases.

Usage: make_seeds.py <driver dir>   (the build's drivers folder)"""
import sys
from pathlib import Path

sys.path.insert(0, sys.argv[1])
import _vmq_crdt_driver as drv  # noqa: E402
from pycrdt import Array, Doc, Map, Text  # noqa: E402

out = Path(__file__).resolve().parent / "corpus" / "update_decoder"
out.mkdir(parents=True, exist_ok=True)
seeds = {}

ours = drv.new_doc(3)
drv.text_insert(ours, ["t"], 0, "héllo 😀", {"bold": True})
drv.text_format(ours, ["t"], 1, 3, {"bold": None, "c": "r"})
drv.text_insert_embed(ours, ["t"], 2, {"img": 1.5}, {})
drv.text_insert_map(ours, ["t"], 0, {"_kind": "pilcrow"}, {})
drv.text_delete(ours, ["t"], 3, 2)
drv.map_set(ours, ["m"], "i", 2**62)
drv.map_set(ours, ["m"], "b", b"\x00\x01")
drv.map_set_type(ours, ["m"], "a", "array")
drv.array_insert(ours, ["m", "a"], 0, [None, True, 0.25, "s", {"o": [1]}])
drv.array_delete(ours, ["m", "a"], 1, 2)
drv.map_delete(ours, ["m"], "b")
seeds["ours_full.bin"] = drv.encode_state(ours)
for i, update in enumerate(drv.take_updates(ours)[:6]):
    seeds[f"ours_step{i}.bin"] = update

peer = Doc(client_id=77)
peer["t"] = text = Text()
peer["m"] = root = Map()
text.insert(0, "peer text", {"i": True})
text.insert_embed(4, {"e": None})
root["n"] = Map({"x": Array([1, Text("y")])})
del text[0:2]
seeds["pycrdt_full.bin"] = peer.get_update()

seeds["empty_update.bin"] = b"\x00\x00"
seeds["truncated.bin"] = seeds["ours_full.bin"][:20]
seeds["skip_and_gc.bin"] = bytes([1, 2, 5, 0, 0, 3, 10, 2, 0])

for name, data in seeds.items():
    (out / name).write_bytes(data)
print(f"wrote {len(seeds)} seeds to {out}")

#!/usr/bin/env python3
"""Runs every benchmark module bench/bench_*.py and prints one table.

Each module defines `rows(ctx)`, yielding dicts with the keys
  benchmark, ours, peer (the peer's name), peer_value, unit, and optionally note.
`ratio` is computed as ours/peer for rates ("MB/s", "ops/s") and shares ("%")
and peer/ours for times ("s", "ms"): above 1 means we are faster (or cover more).
"""
import argparse
import importlib.util
import sys
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent


class Context:
    def __init__(self, bin_dir):
        self.bin_dir = Path(bin_dir).resolve()
        self.repo_root = HERE.parent
        self.shared = self.repo_root.parent / "shared"
        self.corpus = self.shared / "corpus" / "pptx"
        self.crdt = self.shared / "crdt"

    def binary(self, name):
        path = self.bin_dir / name
        if not path.exists():
            raise FileNotFoundError(f"benchmark driver {path} not built")
        return path


def ratio(row):
    ours, peer, unit = row.get("ours"), row.get("peer_value"), row.get("unit", "")
    if not ours or not peer:
        return ""
    higher_is_better = unit.endswith("/s") or unit == "%"
    r = ours / peer if higher_is_better else peer / ours
    return f"{r:.2f}x"


def fmt(v):
    if isinstance(v, float):
        return f"{v:.4g}" if abs(v) < 1e6 else f"{v:.0f}"
    return "" if v is None else str(v)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/bench/bench")
    parser.add_argument("only", nargs="*", help="substrings of module names to run")
    args = parser.parse_args()
    ctx = Context(args.bin)
    rows = []
    for path in sorted(HERE.glob("bench_*.py")):
        if args.only and not any(o in path.stem for o in args.only):
            continue
        spec = importlib.util.spec_from_file_location(path.stem, path)
        module = importlib.util.module_from_spec(spec)
        try:
            spec.loader.exec_module(module)
            for row in module.rows(ctx):
                rows.append(row)
        except Exception as exc:  # one broken benchmark must not hide the others
            traceback.print_exc()
            rows.append({"benchmark": path.stem, "note": f"failed: {exc}"})
    header = ["benchmark", "ours", "peer", "peer value", "unit", "ratio", "note"]
    table = [header] + [
        [fmt(r.get("benchmark")), fmt(r.get("ours")), fmt(r.get("peer")), fmt(r.get("peer_value")),
         fmt(r.get("unit")), ratio(r), fmt(r.get("note"))]
        for r in rows
    ]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for i, row in enumerate(table):
        print(" | ".join(cell.ljust(w) for cell, w in zip(row, widths)))
        if i == 0:
            print("-|-".join("-" * w for w in widths))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Seeds the edit fuzz targets from the package_load seed decks (written by
src/pptx/fuzz/make_package_seeds.py):
- opening_snapshot takes the decks as they are, and two of them again with
  an edit program in the archive comment (every edit once, then each with
  other arguments), which the target runs on the opened deck;
- opening_snapshot_parts takes, from each deck with a slide, the XML of its
  first slide, that slide's layout, their master and its theme, joined by
  NUL bytes (the target's input form).
With deck paths as arguments, writes parts seeds of those decks to the
folder given by --out instead (for local fuzzing runs on other decks)."""
import argparse
import io
import posixpath
import re
import shutil
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1] / "pptx" / "fuzz" / "corpus" / "package_load"
CORPUS = HERE / "corpus"


def target_of(archive, part, rel_type):
    """The part that `part`'s first relationship of `rel_type` points at."""
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in archive.namelist():
        return None
    text = archive.read(rels).decode("utf-8", "replace")
    for match in re.finditer(r"<Relationship\b[^>]*>", text):
        tag = match.group(0)
        kind = re.search(r'Type="([^"]*)"', tag)
        target = re.search(r'Target="([^"]*)"', tag)
        if kind and target and kind.group(1).endswith("/" + rel_type):
            return posixpath.normpath(posixpath.join(folder, target.group(1)))
    return None


def parts_seed(deck):
    """The NUL-joined slide, layout, master and theme XML of `deck`, or None."""
    try:
        archive = zipfile.ZipFile(deck)
        slides = sorted(n for n in archive.namelist() if re.fullmatch(r"ppt/slides/slide\d+\.xml", n))
        if not slides:
            return None
        chain = [slides[0]]
        for rel_type in ("slideLayout", "slideMaster", "theme"):
            following = target_of(archive, chain[-1], rel_type) if chain[-1] else None
            chain.append(following if following in archive.namelist() else None)
        return b"\0".join(archive.read(part) if part else b"" for part in chain)
    except (zipfile.BadZipFile, KeyError, OSError):
        return None


EDIT_OPS = 18
EDITED_SEEDS = ("sample.pptx", "notes.pptx")


def edit_program():
    """Eight bytes an edit: the edit (and its origin), slide, shape, story,
    two offsets or values (the second over two bytes) and the variant."""
    program = bytearray()
    for round_ in range(2):
        for op in range(EDIT_OPS):
            variant = (op * 37 + round_ * 91) % 256
            program += bytes([op + EDIT_OPS * round_, round_, op, op, 1 + round_, 2, 0, variant])
    return bytes(program)


def write_edited_seed(source, out):
    data = io.BytesIO(source.read_bytes())
    with zipfile.ZipFile(data, "a") as archive:
        archive.comment = edit_program()
    out.write_bytes(data.getvalue())


def write_parts_seeds(decks, out):
    out.mkdir(parents=True, exist_ok=True)
    for deck in decks:
        seed = parts_seed(deck)
        if seed is not None:
            (out / (Path(deck).stem + ".parts")).write_bytes(seed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("decks", nargs="*")
    parser.add_argument("--out", type=Path)
    args = parser.parse_args()
    if args.decks:
        write_parts_seeds(args.decks, args.out or CORPUS / "opening_snapshot_parts")
        return
    whole = CORPUS / "opening_snapshot"
    whole.mkdir(parents=True, exist_ok=True)
    for seed in sorted(SOURCE.iterdir()):
        shutil.copyfile(seed, whole / seed.name)
        if seed.name in EDITED_SEEDS:
            write_edited_seed(seed, whole / (seed.stem + "_edits.zip"))
    write_parts_seeds(sorted(SOURCE.iterdir()), CORPUS / "opening_snapshot_parts")


if __name__ == "__main__":
    main()

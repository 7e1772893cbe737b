"""Mutated decks through the module itself: whatever an input holds, opening it
gives a deck or raises ParseError, never another class (a UnicodeDecodeError
from a message quoting bytes that are not UTF-8, say), and a deck it gives
answers its snapshot and stories.

The pytest run (test_binding_fuzz.py) tries a fixed set of inputs;
`python tests/python/binding_fuzz.py --seconds N` keeps going for N seconds
from the sample deck and, when present, the shared corpus (`make fuzz` runs it).
"""
import argparse
import random
import sys
import time
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from zip_fixtures import ENCRYPTED_FLAG, UTF8_FLAG, Entry, build_zip, entries_of  # noqa: E402

REPO_ROOT = HERE.parents[1]
SHARED_DECKS = REPO_ROOT.parent / "shared" / "corpus" / "pptx"


def seed_decks(with_corpus):
    decks = [(REPO_ROOT / "samples" / "sample.pptx").read_bytes()]
    if with_corpus and SHARED_DECKS.is_dir():
        decks += [path.read_bytes() for path in sorted(SHARED_DECKS.glob("*.pptx"))]
    return decks


def random_name(rng, name):
    """The name with a few bytes replaced, often by bytes that are not UTF-8."""
    name = bytearray(name)
    for _ in range(rng.randint(1, 3)):
        name[rng.randrange(len(name))] = rng.choice([0xFF, 0xFE, 0xC0, 0x80, 0xE2, 0xED, rng.randrange(256)])
    return bytes(name)


def mutate_entries(rng, entries):
    entries = list(entries)
    i = rng.randrange(len(entries))
    e = entries[i]
    how = rng.randrange(9)
    if how == 0:
        entries[i] = e._replace(name=random_name(rng, e.name), flags=e.flags | UTF8_FLAG)
    elif how == 1:
        entries.insert(rng.randrange(len(entries) + 1), e)  # a duplicate
    elif how == 2:
        entries[i] = e._replace(method=rng.choice([1, 6, 9, 12, 14, 99]))
    elif how == 3:
        entries[i] = e._replace(crc=rng.randrange(1 << 32))
    elif how == 4:
        entries[i] = e._replace(flags=e.flags | ENCRYPTED_FLAG)
    elif how == 5:
        del entries[i]
    elif how == 6 and e.data:
        data = bytearray(e.data)
        for _ in range(rng.randint(1, 6)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        entries[i] = e._replace(data=bytes(data))
    elif how == 7:
        cut = rng.randrange(len(e.data) + 1)
        entries[i] = e._replace(data=e.data[:cut] + bytes([rng.choice([0xFF, 0xC3, 0x00, 0x3C])]) + e.data[cut:])
    else:
        entries[i] = e._replace(name=random_name(rng, e.name))  # not flagged: read as code page 437
    # Now and then a second entry goes wrong with the bad name.
    if rng.random() < 0.2:
        entries.append(Entry(random_name(rng, b"ppt/slides/bad.xml"), b"<x/>", UTF8_FLAG,
                             rng.choice([0, 8, 12])))
    return entries


def mutate(rng, deck, parsed):
    how = rng.randrange(4)
    if how == 0 or parsed is None:
        data = bytearray(deck)
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        return bytes(data)
    if how == 1:
        return deck[:rng.randrange(len(deck))]
    return build_zip(mutate_entries(rng, parsed))


def check_one(m, data):
    """Opens `data` every way; returns an error text when a rule is broken."""
    for opener in (m.Presentation.open, lambda d: m.Presentation.open_collaborative(d, client_id=9)):
        try:
            deck = opener(data)
        except m.ParseError as error:
            str(error)
            continue
        except BaseException as error:  # noqa: BLE001 - the class is what is checked
            return f"{type(error).__name__} instead of ParseError: {error!r}"
        try:
            snapshot = deck.snapshot()
            for slide in snapshot.slides:
                for shape in slide.shapes:
                    repr(shape)
                    for story in shape.stories:
                        repr(story)
                        deck.story(story.id)
            for media in deck.media():
                repr(media)
        except m.PptxError:
            pass
        except BaseException as error:  # noqa: BLE001
            return f"{type(error).__name__} from an opened deck: {error!r}"
    return None


def parsed_entries(deck):
    try:
        return entries_of(deck)
    except (zipfile.BadZipFile, ValueError, NotImplementedError, OSError):
        return None


def run(m, rng, decks, count=None, seconds=None):
    """Tries inputs until `count` are done or `seconds` have passed; returns
    (inputs tried, failures as (input, text))."""
    parsed = [parsed_entries(deck) for deck in decks]
    failures = []
    tried = 0
    deadline = time.monotonic() + seconds if seconds else None
    while (count is None or tried < count) and (deadline is None or time.monotonic() < deadline):
        i = rng.randrange(len(decks))
        data = mutate(rng, decks[i], parsed[i])
        tried += 1
        text = check_one(m, data)
        if text:
            failures.append((data, text))
    return tried, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--out", default=str(REPO_ROOT / "build" / "fuzz-out" / "binding_open"))
    args = parser.parse_args()
    import _velmarquinth_pptx as m

    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    tried, failures = run(m, random.Random(seed), seed_decks(True), seconds=args.seconds)
    print(f"binding_open: seed {seed}, {tried} inputs, {len(failures)} failures")
    if failures:
        out = Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        for n, (data, text) in enumerate(failures[:20]):
            (out / f"failure-{seed}-{n}.pptx").write_bytes(data)
            print(f"  {text}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

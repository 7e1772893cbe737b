"""Collaboration against pycrdt, side by side on the same document, per
corpus deck: the updates of typical single edits (shape moves, renames,
story inserts and deletes; written by a pycrdt peer of the deck) applied one
by one to a fresh replica, then diffs of the final state against every state
vector that run went through.

Ours (bench_collab): a replica opened from the deck's bytes, its document
and scratch replica brought up by one empty update, takes each update with
the engine's apply (decoded, guarded, tried on the scratch replica, the
touched rows read again, then taken) and answers each diff. The peer: a
pycrdt document hydrated from the same full-state update applies the same
updates and answers the same diffs. Rows: the whole corpus and its largest
deck, for each of the two; and the corpus through the Python method, which
also builds the returned Deck record, sharing the records of the slides the
merge kept. Times are CPU time of the process on both sides."""
import json
import struct
import subprocess
import tempfile
import time
from pathlib import Path

EDITS = 40


def edits_of(full):
    """The updates of EDITS single edits made by a pycrdt peer."""
    from pycrdt import Doc, Map

    doc = Doc(client_id=77)
    doc.apply_update(full)
    shapes = doc.get("pptx:shapes", type=Map)
    stories = doc.get("pptx:stories", type=Map)
    shape_keys = sorted(shapes.keys())
    story_keys = sorted(k for k, t in stories.items() if len(t) > 1 and str(t).isascii())
    updates = []
    for i in range(EDITS):
        before = doc.get_state()
        kind = i % 4
        if kind == 0 and shape_keys:
            row = shapes[shape_keys[i % len(shape_keys)]]
            row["x"] = float(row.get("x", 0)) + 12700.0
        elif kind == 1 and shape_keys:
            shapes[shape_keys[(i * 7) % len(shape_keys)]]["name"] = f"Shape {i}"
        elif kind == 2 and story_keys:
            stories[story_keys[i % len(story_keys)]].insert(0, "new ")
        elif story_keys:
            text = stories[story_keys[(i * 3) % len(story_keys)]]
            if len(text) > 2 and isinstance(text.diff()[0][0], str):
                del text[0:1]
            else:
                text.insert(0, "x")
        else:
            continue
        updates.append(doc.get_update(before))
    return updates


def ours_run(data, updates):
    import _velmarquinth_pptx as m

    replica = m.Presentation.open_collaborative(data, client_id=22)
    replica.apply_update(b"\x00\x00")  # the document and the scratch replica, as the engine run has them
    vectors, applying = [], 0.0
    for update in updates:
        start = time.process_time()
        replica.apply_update(update)
        applying += time.process_time() - start
        vectors.append(replica.state_vector())
    start = time.process_time()
    for vector in vectors:
        replica.diff(vector)
    return applying, time.process_time() - start


def engine_run(ctx, deck, updates):
    with tempfile.NamedTemporaryFile(suffix=".updates") as frames:
        for update in updates:
            frames.write(struct.pack("<I", len(update)) + update)
        frames.flush()
        out = subprocess.run([str(ctx.binary("bench_collab")), "2", str(deck), frames.name], check=True,
                             capture_output=True, text=True).stdout
    record = json.loads(out.strip().splitlines()[-1])
    return (record["apply"], record["diff"]) if record["ok"] else None


def peer_run(full, updates):
    from pycrdt import Doc

    doc = Doc(client_id=23)
    doc.apply_update(full)
    vectors, applying = [], 0.0
    for update in updates:
        start = time.process_time()
        doc.apply_update(update)
        applying += time.process_time() - start
        vectors.append(doc.get_state())
    start = time.process_time()
    for vector in vectors:
        doc.get_update(vector)
    return applying, time.process_time() - start


def rows(ctx):
    import _velmarquinth_pptx as m

    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    totals = {"ours": [0.0, 0.0], "peer": [0.0, 0.0], "python": [0.0, 0.0]}
    largest, largest_size, counted = None, -1, 0
    for deck in decks:
        data = deck.read_bytes()
        try:
            full = m.Presentation.open_collaborative(data, client_id=11).state_as_update()
        except Exception:  # a deck we cannot open is no benchmark input
            continue
        updates = edits_of(full)
        if not updates:
            continue
        ours = engine_run(ctx, deck, updates)
        if ours is None:
            continue
        through_python = ours_run(data, updates)
        peer = min((peer_run(full, updates) for _ in range(2)), key=sum)
        for side, result in (("ours", ours), ("peer", peer), ("python", through_python)):
            totals[side][0] += result[0]
            totals[side][1] += result[1]
        counted += 1
        if len(full) > largest_size:
            largest, largest_size = (deck.name, ours, peer), len(full)
    note = f"{counted} decks, {EDITS} edits each"
    yield {"benchmark": "collab apply, corpus", "ours": totals["ours"][0], "peer": "pycrdt",
           "peer_value": totals["peer"][0], "unit": "s", "note": note}
    yield {"benchmark": "collab diff, corpus", "ours": totals["ours"][1], "peer": "pycrdt",
           "peer_value": totals["peer"][1], "unit": "s", "note": note}
    if largest:
        name, ours, peer = largest
        yield {"benchmark": "collab apply, largest deck", "ours": ours[0], "peer": "pycrdt",
               "peer_value": peer[0], "unit": "s", "note": name}
        yield {"benchmark": "collab diff, largest deck", "ours": ours[1], "peer": "pycrdt",
               "peer_value": peer[1], "unit": "s", "note": name}
    yield {"benchmark": "collab apply_update from Python, corpus", "ours": totals["python"][0], "peer": "pycrdt",
           "peer_value": totals["peer"][0], "unit": "s", "note": "with the Deck record of every answer"}

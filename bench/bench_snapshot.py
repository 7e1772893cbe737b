"""Opening a deck from Python and walking its snapshot, against python-pptx.

Each side runs in a child process of its own (this file run as a script),
which holds every corpus deck's bytes in memory. Ours opens with
`Presentation.open` and walks `snapshot()` through every slide, shape (group
members included), story, paragraph and run; python-pptx opens the same bytes
and walks every slide, shape, paragraph and run. The parent drives the two
children in turns, one pass over the corpus at a time, so that a busy machine
weighs on both alike; each pass times every deck in wall time and in process
CPU time. Decks that either side cannot open are left out and counted.

Rows: the corpus as a whole (the best pass, wall and CPU), its largest deck
and the deck with the worst CPU ratio (best of the passes), the stages of
the best pass in CPU time (opening alone; ours' first snapshot and walk
against python-pptx's walk), and throughput when the caller parallelises: eight
Python threads in one process each making a pass at once, against eight
python-pptx processes each making one.
"""
import io
import json
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

PASSES = 5
THREADS = 8


def our_walk_shapes(shapes):
    count = 0
    for shape in shapes:
        count += 1
        for story in shape.stories:
            for paragraph in story.paragraphs:
                for run in paragraph.runs:
                    count += len(run.text) >= 0
        count += our_walk_shapes(shape.children)
    return count


def peer_walk_shapes(shapes):
    count = 0
    for shape in shapes:
        count += 1
        if shape.shape_type == 6:  # group
            count += peer_walk_shapes(shape.shapes)
        if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
            for paragraph in shape.text_frame.paragraphs:
                for run in paragraph.runs:
                    count += len(run.text) >= 0
    return count


def ours_open_walk(data):
    """CPU seconds of (open, first snapshot, walk) of one deck by ours."""
    import _velmarquinth_pptx as vmq

    start = time.process_time()
    deck = vmq.Presentation.open(data)
    opened = time.process_time()
    snapshot = deck.snapshot()
    snapped = time.process_time()
    sum(our_walk_shapes(slide.shapes) for slide in snapshot.slides)
    return opened - start, snapped - opened, time.process_time() - snapped


def peer_open_walk(data):
    """CPU seconds of (open, walk) of one deck by python-pptx."""
    from pptx import Presentation

    start = time.process_time()
    prs = Presentation(io.BytesIO(data))
    opened = time.process_time()
    sum(peer_walk_shapes(slide.shapes) for slide in prs.slides)
    return opened - start, time.process_time() - opened


# --- the child: one side, driven by one command a line on stdin ------------

def one_pass(work, decks):
    """Per deck: wall seconds, CPU seconds and the stages' CPU seconds."""
    out = []
    for data in decks:
        wall, cpu = time.perf_counter(), time.process_time()
        stages = work(data)
        out.append((time.perf_counter() - wall, time.process_time() - cpu, stages))
    return out


def threaded_passes(work, decks, threads):
    """Wall and process CPU seconds of `threads` threads each making a pass."""
    barrier = threading.Barrier(threads + 1)

    def run():
        barrier.wait()
        for data in decks:
            work(data)

    workers = [threading.Thread(target=run) for _ in range(threads)]
    for worker in workers:
        worker.start()
    wall, cpu = time.perf_counter(), time.process_time()
    barrier.wait()
    for worker in workers:
        worker.join()
    return time.perf_counter() - wall, time.process_time() - cpu


def child(side, paths):
    work = ours_open_walk if side == "ours" else peer_open_walk
    opened, failed = [], []
    for path in paths:
        data = Path(path).read_bytes()
        try:
            work(data)  # also warms up imports and caches
            opened.append((path, data))
        except Exception:  # a deck this side cannot open is no benchmark input
            failed.append(path)
    print(json.dumps({"opened": [p for p, _ in opened], "failed": failed}), flush=True)
    decks = [data for _, data in opened]
    for line in sys.stdin:
        command = line.split()
        if command[0] == "pass":
            print(json.dumps(one_pass(work, decks)), flush=True)
        elif command[0] == "threads":
            print(json.dumps(threaded_passes(work, decks, int(command[1]))), flush=True)
        elif command[0] == "single":
            wall, cpu = time.perf_counter(), time.process_time()
            for data in decks:
                work(data)
            print(json.dumps((time.perf_counter() - wall, time.process_time() - cpu)), flush=True)


# --- the parent -------------------------------------------------------------

class Child:
    def __init__(self, side, paths):
        self.process = subprocess.Popen([sys.executable, __file__, side] + [str(p) for p in paths],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.process.stdout.readline())
        self.opened, self.failed = ready["opened"], ready["failed"]

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def answer(self):
        return json.loads(self.process.stdout.readline())

    def ask(self, command):
        self.send(command)
        return self.answer()

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def fewest_seconds(passes, index):
    """Per deck, the fewest seconds of the given column over all passes."""
    return [min(p[i][index] for p in passes) for i in range(len(passes[0]))]


def single_thread_rows(paths, ours, peer, left_out):
    our_passes, peer_passes = [], []
    for _ in range(PASSES):
        our_passes.append(ours.ask("pass"))
        peer_passes.append(peer.ask("pass"))
    our_wall = [sum(d[0] for d in p) for p in our_passes]
    our_cpu = [sum(d[1] for d in p) for p in our_passes]
    peer_wall = [sum(d[0] for d in p) for p in peer_passes]
    peer_cpu = [sum(d[1] for d in p) for p in peer_passes]
    name = f"open + snapshot walk, corpus ({len(paths)} decks)"
    note = f"best of {PASSES} passes, each side in its own process; {left_out} decks left out (one side failed)"
    yield {"benchmark": f"{name}, wall", "ours": min(our_wall), "peer": "python-pptx open+walk",
           "peer_value": min(peer_wall), "unit": "s", "note": note}
    yield {"benchmark": f"{name}, CPU", "ours": min(our_cpu), "peer": "python-pptx open+walk",
           "peer_value": min(peer_cpu), "unit": "s", "note": "process CPU time; goal >= 10x"}

    best_ours, best_peer = our_passes[our_cpu.index(min(our_cpu))], peer_passes[peer_cpu.index(min(peer_cpu))]
    yield {"benchmark": "open alone, corpus", "ours": sum(d[2][0] for d in best_ours), "peer": "python-pptx open",
           "peer_value": sum(d[2][0] for d in best_peer), "unit": "s",
           "note": "CPU, in the best CPU pass; Presentation.open of bytes in memory"}
    snapshot, walk = sum(d[2][1] for d in best_ours), sum(d[2][2] for d in best_ours)
    yield {"benchmark": "first snapshot + walk, corpus", "ours": snapshot + walk, "peer": "python-pptx walk",
           "peer_value": sum(d[2][1] for d in best_peer), "unit": "s",
           "note": f"CPU, in the best CPU pass; ours: snapshot {snapshot:.4f} s, walk {walk:.4f} s"}

    deck_ours_cpu, deck_peer_cpu = fewest_seconds(our_passes, 1), fewest_seconds(peer_passes, 1)
    deck_ours_wall, deck_peer_wall = fewest_seconds(our_passes, 0), fewest_seconds(peer_passes, 0)

    def deck_row(label, i):
        path = Path(paths[i])
        return {"benchmark": f"open + snapshot walk, {label} {path.name}, CPU", "ours": deck_ours_cpu[i],
                "peer": "python-pptx open+walk", "peer_value": deck_peer_cpu[i], "unit": "s",
                "note": f"{path.stat().st_size} bytes; wall {deck_ours_wall[i]:.4f} s vs {deck_peer_wall[i]:.4f} s"}

    largest = max(range(len(paths)), key=lambda i: Path(paths[i]).stat().st_size)
    yield deck_row("largest deck", largest)
    worst = min(range(len(paths)), key=lambda i: deck_peer_cpu[i] / max(deck_ours_cpu[i], 1e-9))
    yield deck_row("worst ratio deck", worst)


def threaded_rows(paths, ours, peers):
    # Turns as above: ours' threads, then the peer's processes, twice; the best of each.
    our_runs, peer_runs = [], []
    for _ in range(2):
        our_runs.append(ours.ask(f"threads {THREADS}"))
        start = time.perf_counter()
        for peer in peers:
            peer.send("single")
        cpu = sum(peer.answer()[1] for peer in peers)
        peer_runs.append((time.perf_counter() - start, cpu))
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    name = f"{THREADS} threads open + snapshot walk, corpus x{THREADS}"
    peer_name = f"python-pptx, {THREADS} processes"
    yield {"benchmark": f"{name}, wall", "ours": min(r[0] for r in our_runs), "peer": peer_name,
           "peer_value": min(r[0] for r in peer_runs), "unit": "s",
           "note": f"{cores} cores; every thread or process makes one pass over the {len(paths)} decks; "
                   "the walk holds the interpreter lock"}
    yield {"benchmark": f"{name}, CPU", "ours": min(r[1] for r in our_runs), "peer": peer_name,
           "peer_value": min(r[1] for r in peer_runs), "unit": "s",
           "note": "total process CPU time; goal >= 10x"}


def rows(ctx):
    try:
        import _velmarquinth_pptx  # noqa: F401
    except ImportError as error:
        yield {"benchmark": "open + snapshot walk", "note": f"module not installed: {error}"}
        return
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    ours = Child("ours", decks)
    peer = Child("peer", decks)
    both = [p for p in ours.opened if p in set(peer.opened)]
    ours.close()
    peer.close()
    if not both:
        yield {"benchmark": "open + snapshot walk", "note": "no deck opened on both sides"}
        return
    ours, peer = Child("ours", both), Child("peer", both)
    try:
        yield from single_thread_rows(both, ours, peer, len(decks) - len(both))
        peers = [peer] + [Child("peer", both) for _ in range(THREADS - 1)]
        try:
            yield from threaded_rows(both, ours, peers)
        finally:
            for extra in peers[1:]:
                extra.close()
    finally:
        ours.close()
        peer.close()


if __name__ == "__main__":
    child(sys.argv[1], sys.argv[2:])

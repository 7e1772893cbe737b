"""The module works on the calling thread: importing it, opening decks every
way, taking snapshots and dropping the decks start no thread."""
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import REPO_ROOT, corpus_decks

# Runs in a fresh interpreter, so nothing else of the test run has started
# threads in it; prints one line per step that saw more than one thread.
CHILD = r'''
import gc, os, sys

def threads():
    return len(os.listdir("/proc/self/task"))

def check(step):
    count = threads()
    if count != 1:
        print(f"{step}: {count} threads", flush=True)

check("start")
import _velmarquinth_pptx as m
check("import")

def walk(shapes):
    for shape in shapes:
        for story in shape.stories:
            for paragraph in story.paragraphs:
                for run in paragraph.runs:
                    run.text
        walk(shape.children)

opened = 0
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    name = os.path.basename(path)
    decks = []
    for how, opener in (("open", lambda: m.Presentation.open(data)),
                        ("open_path", lambda: m.Presentation.open_path(path)),
                        ("open_collaborative", lambda: m.Presentation.open_collaborative(data))):
        try:
            deck = opener()
        except m.ParseError:
            continue
        check(f"{how} {name}")
        for slide in deck.snapshot().slides:
            walk(slide.shapes)
        check(f"snapshot {name}")
        decks.append(deck)
        deck = None
    opened += len(decks)
    decks.clear()
    gc.collect()
    check(f"drop {name}")
print(f"opened {opened}", flush=True)
'''


@pytest.mark.skipif(not Path("/proc/self/task").is_dir(), reason="no /proc/self/task here")
def test_no_call_starts_a_thread():
    decks = corpus_decks() or [REPO_ROOT / "samples" / "sample.pptx"]
    done = subprocess.run([sys.executable, "-c", CHILD, *map(str, decks)],
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[-1].startswith("opened ") and int(lines[-1].split()[1]) > 0, done.stdout
    assert lines[:-1] == [], "\n".join(lines[:20])

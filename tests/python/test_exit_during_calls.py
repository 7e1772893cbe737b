"""An interpreter that exits while daemon threads are inside the module's calls
ends them as it finalises; the process still ends normally, never by a signal
(a handler that swallowed the unwind ending such a thread aborted it)."""
import os
import subprocess
import sys
import time

from conftest import REPO_ROOT

# Daemon threads open the sample deck every way and take snapshots in a loop
# while the main thread sleeps a random while and then lets the interpreter
# exit under them.
CHILD = r'''
import random, sys, threading, time
import _velmarquinth_pptx as m

path = sys.argv[1]
data = open(path, "rb").read()
openers = (lambda: m.Presentation.open(data),
           lambda: m.Presentation.open_path(path),
           lambda: m.Presentation.open_collaborative(data, client_id=7))

def churn(seed):
    turn = seed
    while True:
        deck = openers[turn % len(openers)]()
        if turn % 2:
            deck.snapshot()
        turn += 1

for seed in range(2):
    threading.Thread(target=churn, args=(seed,), daemon=True).start()
time.sleep(random.uniform(0.05, 1.0))
'''

CHILDREN = 200


def test_exit_under_running_calls_ends_no_child_by_a_signal():
    sample = str(REPO_ROOT / "samples" / "sample.pptx")
    at_once = max(1, os.cpu_count() or 1)
    waiting = CHILDREN
    running = []
    outcomes = []
    while waiting or running:
        while waiting and len(running) < at_once:
            running.append(subprocess.Popen([sys.executable, "-c", CHILD, sample],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
            waiting -= 1
        still = []
        for child in running:
            if child.poll() is None:
                still.append(child)
            else:
                outcomes.append((child.returncode, child.stderr.read().decode(errors="replace")))
                child.stderr.close()
        running = still
        time.sleep(0.01)
    signalled = [(code, err) for code, err in outcomes if code < 0]
    assert not signalled, f"{len(signalled)} of {CHILDREN} children ended by a signal: {signalled[:3]}"
    failed = [(code, err) for code, err in outcomes if code != 0]
    assert not failed, failed[:3]

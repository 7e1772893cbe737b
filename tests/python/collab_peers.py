"""Independent CRDT peers for the collaboration tests: a Yjs replica under
node (tests/python/peers/yjs_peer.cjs) and small helpers around pycrdt.

Yjs comes from the Debian package node-yjs; a machine without it (or
without node) fails the tests that need it rather than skipping them."""
import base64
import json
import os
import shutil
import subprocess
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent / "peers" / "yjs_peer.cjs"


def yjs_node_path():
    """The directory holding the yjs package, as `dpkg -L node-yjs` lists it."""
    listing = subprocess.run(["dpkg", "-L", "node-yjs"], capture_output=True, text=True)
    if listing.returncode != 0:
        raise RuntimeError("node-yjs is not installed (scripts/install-deps installs it)")
    for line in listing.stdout.splitlines():
        path = Path(line.strip())
        if path.name == "yjs" and (path / "package.json").exists():
            return str(path.parent)
    raise RuntimeError("node-yjs lists no yjs package directory")


class YjsPeer:
    """One Yjs document in a node process, spoken to line by line."""

    def __init__(self, client):
        node = shutil.which("node") or shutil.which("nodejs")
        if node is None:
            raise RuntimeError("node is not installed (scripts/install-deps installs it)")
        env = dict(os.environ, NODE_PATH=yjs_node_path())
        self.process = subprocess.Popen([node, str(SCRIPT)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, env=env)
        self.request("new", client=client)

    def request(self, op, **fields):
        self.process.stdin.write(json.dumps(dict(fields, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Yjs peer stopped")
        answer = json.loads(line)
        if not answer["ok"]:
            raise RuntimeError("Yjs peer: " + answer["error"])
        return answer

    def apply(self, update):
        self.request("apply", update=base64.b64encode(update).decode())

    def state_vector(self):
        return base64.b64decode(self.request("state_vector")["sv"])

    def diff(self, state_vector):
        return base64.b64decode(self.request("diff", sv=base64.b64encode(state_vector).decode())["update"])

    def insert_text(self, story, index, text):
        self.request("insert_text", story=story, index=index, text=text)

    def delete_text(self, story, index, length):
        self.request("delete_text", story=story, index=index, length=length)

    def set_field(self, root, key, field, value):
        self.request("set_field", root=root, key=key, field=field, value=value)

    def stories(self):
        return self.request("stories")["stories"]

    def keys(self, root):
        return self.request("keys", root=root)["keys"]

    def length(self, story):
        return self.request("length", story=story)["length"]

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=10)


def plain(value):
    """A record (Deck, Slide, Shape, Comment, ...) as nested plain values."""
    if isinstance(value, (str, int, float, bool, bytes)) or value is None:
        return value
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return {name: plain(getattr(value, name)) for name in dir(value)
            if not name.startswith("_") and not callable(getattr(value, name))}


def deck_state(deck):
    """What two converged replicas must agree on: the snapshot and the comments."""
    return plain(deck.snapshot()), plain(deck.comments())

"""Several peers (our library through its test driver, and pycrdt) make
concurrent random edits; their updates are delivered in random order,
duplicated and delayed. Every peer must end with equal content and equal
state vectors."""
import random

import pytest

from conftest import crdt_driver_or_skip, read_state_vector

pycrdt = pytest.importorskip("pycrdt")
from pycrdt import Array, Doc, Map, Text  # noqa: E402


@pytest.fixture(scope="module")
def drv():
    return crdt_driver_or_skip()


def norm(value):
    if isinstance(value, dict):
        return {k: norm(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [norm(v) for v in value]
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    return value


class OurPeer:
    def __init__(self, drv, client, astral):
        self.drv = drv
        self.doc = drv.new_doc(client)
        # pycrdt's own offsets go wrong beyond ASCII (its deletes panic), so
        # mixed sessions stay ASCII; ours alone also use non-BMP characters.
        self.words = ["a", "bc", "défg", "😀x"] if astral else ["a", "bc", "defg"]

    def boundaries(self):
        """UTF-16 offsets between code points: cutting a surrogate pair in
        two makes the outcome depend on delivery order in the data model, and
        no editor does it."""
        offsets, pos = [0], 0
        for ins, _ in self.drv.text_delta(self.doc, ["t"]):
            for ch in ins if isinstance(ins, str) else [None]:
                pos += 2 if ch is not None and ord(ch) > 0xFFFF else 1
                offsets.append(pos)
        return offsets

    def edit(self, rng):
        d, doc = self.drv, self.doc
        op = rng.randrange(7)
        cuts = self.boundaries()
        if op <= 1 or len(cuts) == 1:
            attrs = rng.choice([None, {}, {"b": True}, {"c": rng.choice(["r", "g"])}])
            d.text_insert(doc, ["t"], rng.choice(cuts), rng.choice(self.words), attrs)
        elif op == 2:
            i = rng.randrange(len(cuts) - 1)
            j = min(len(cuts) - 1, i + rng.randint(1, 4))
            d.text_delete(doc, ["t"], cuts[i], cuts[j] - cuts[i])
        elif op == 3:
            i = rng.randrange(len(cuts) - 1)
            j = min(len(cuts) - 1, i + rng.randint(1, 5))
            d.text_format(doc, ["t"], cuts[i], cuts[j] - cuts[i],
                          {rng.choice(["b", "c"]): rng.choice([None, True, "r"])})
        elif op == 4:
            key = rng.choice("pqrs")
            if rng.random() < 0.3:
                d.map_delete(doc, ["m"], key)
            else:
                d.map_set(doc, ["m"], key, rng.choice([1.5, "v", [1.0, "x"], {"o": True}, None]))
        else:
            size = len(d.to_json(doc, ["a"], "array"))
            if size and rng.random() < 0.4:
                start = rng.randrange(size)
                d.array_delete(doc, ["a"], start, rng.randint(1, min(3, size - start)))
            else:
                d.array_insert(doc, ["a"], rng.randint(0, size), [rng.random(), "e"][: rng.randint(1, 2)])

    def take(self):
        return self.drv.take_updates(self.doc)

    def apply(self, update):
        self.drv.apply_update(self.doc, update)

    def content(self):
        return (
            [(ins, attrs) for ins, attrs in self.drv.text_delta(self.doc, ["t"])],
            norm(self.drv.to_json(self.doc, ["m"])),
            norm(self.drv.to_json(self.doc, ["a"], "array")),
        )

    def state_vector(self):
        return read_state_vector(self.drv.state_vector(self.doc))


class PyPeer:
    def __init__(self, client):
        self.doc = Doc(client_id=client)
        self.doc["t"] = Text()
        self.doc["m"] = Map()
        self.doc["a"] = Array()
        self.out = []
        self.doc.observe(lambda event: self.out.append(event.update))

    def edit(self, rng):
        text = self.doc["t"]
        length = len(text)
        op = rng.randrange(5)
        if op <= 1 or length == 0:
            text.insert(rng.randint(0, length), rng.choice(["P", "qr"]), rng.choice([None, {"b": True}]))
        elif op == 2:
            start = rng.randrange(length)
            del text[start:start + rng.randint(1, min(3, length - start))]
        elif op == 3:
            self.doc["m"][rng.choice("pqrs")] = rng.choice(["py", 2.5, [True]])
        else:
            array = self.doc["a"]
            array.insert(rng.randint(0, len(array)), "pe")

    def take(self):
        out, self.out = self.out, []
        return out

    def apply(self, update):
        self.doc.apply_update(update)

    def content(self):
        delta = [(ins, attrs or {}) for ins, attrs in self.doc["t"].diff()]
        return delta, norm(self.doc["m"].to_py()), norm(self.doc["a"].to_py())

    def state_vector(self):
        return read_state_vector(self.doc.get_state())


def merged_delta(delta):
    """Adjacent string chunks with equal attributes as one chunk."""
    out = []
    for ins, attrs in delta:
        if out and isinstance(ins, str) and isinstance(out[-1][0], str) and out[-1][1] == attrs:
            out[-1] = (out[-1][0] + ins, attrs)
        else:
            out.append((ins, attrs))
    return out


def run_session(drv, seed, with_peer):
    rng = random.Random(seed)
    peers = [OurPeer(drv, 100 + i, astral=not with_peer) for i in range(3)]
    if with_peer:
        peers.append(PyPeer(900))
    # Our peers take messages in any order. pycrdt does not converge by
    # itself when updates overtake each other (it drops some), so its inbox
    # stays in send order; it is still delayed and sees duplicates.
    ordered = {len(peers) - 1} if with_peer else set()
    inbox = [[] for _ in peers]
    for _ in range(40):
        for peer in peers:
            if rng.random() < 0.7:
                peer.edit(rng)
        for sender, peer in enumerate(peers):
            for update in peer.take():
                for recipient in range(len(peers)):
                    if recipient != sender:
                        inbox[recipient].append(update)
                        if rng.random() < 0.2:
                            inbox[recipient].append(update)  # duplicated
        for recipient, messages in enumerate(inbox):
            if recipient in ordered:
                cut = rng.randint(0, len(messages))
                for update in messages[:cut]:
                    peers[recipient].apply(update)
                inbox[recipient] = messages[cut:]
                continue
            rng.shuffle(messages)
            keep = []
            for update in messages:
                if rng.random() < 0.5:
                    peers[recipient].apply(update)
                else:
                    keep.append(update)  # delayed to a later round
            inbox[recipient] = keep
    for recipient, messages in enumerate(inbox):
        if recipient not in ordered:
            rng.shuffle(messages)
        for update in messages:
            peers[recipient].apply(update)
    contents = [peer.content() for peer in peers]
    first = contents[0]
    for content in contents[1:]:
        assert merged_delta(content[0]) == merged_delta(first[0])
        assert content[1:] == first[1:]
    vectors = [peer.state_vector() for peer in peers]
    assert all(v == vectors[0] for v in vectors)


@pytest.mark.parametrize("seed", range(25))
def test_our_peers_converge(drv, seed):
    run_session(drv, seed, with_peer=False)


@pytest.mark.parametrize("seed", range(25))
def test_mixed_peers_converge(drv, seed):
    run_session(drv, 1000 + seed, with_peer=True)

"""Seeded random convergence: two of our replicas (11 and 22), a pycrdt and a
Yjs replica of one deck make concurrent edits and exchange diffs in random
order, with messages held back, delivered twice and reversed. At the end
every state vector is equal, our replicas read the same deck and comments,
and both peers hold the same story texts. A failure names its seed."""
import random

import pytest

import _velmarquinth_pptx as m
from collab_peers import YjsPeer, deck_state
from conftest import REPO_ROOT, corpus_decks, read_state_vector

pycrdt = pytest.importorskip("pycrdt")

SAMPLE = REPO_ROOT / "samples" / "sample.pptx"
ROUNDS = 60
# Characters the Yjs peer and ours write; pycrdt's offsets only hold for ASCII.
WIDE = ["é", "ß", "漢", "😀", "𝄞"]


def utf16_len(text):
    return sum(2 if ord(ch) > 0xFFFF else 1 for ch in text)


def boundaries(delta, last_excluded=True):
    """UTF-16 offsets where an insert splits no pair, before the final mark;
    and the (start, length) of each character inside a text chunk."""
    offsets, chars, at = [0], [], 0
    for chunk in delta:
        if isinstance(chunk, str):
            for ch in chunk:
                width = utf16_len(ch)
                chars.append((at, width, ch))
                at += width
                offsets.append(at)
        else:
            at += 1
            offsets.append(at)
    if last_excluded and offsets:
        offsets = [o for o in offsets if o < at]
    return offsets, chars


class Ours:
    def __init__(self, name, deck):
        self.name, self.deck = name, deck

    def state_vector(self):
        return self.deck.state_vector()

    def diff(self, vector):
        return self.deck.diff(vector)

    def apply(self, update):
        self.deck.apply_update(update)

    def edit(self, rng):
        if rng.random() < 0.5:
            return self.single_edit(rng)
        deck = self.deck
        comments = deck.comments()
        choice = rng.randrange(6)
        if choice == 0 or not comments:
            slide = rng.randrange(len(deck.slide_ids))
            deck.add_comment(slide, f"{self.name} note {rng.randrange(1000)} {rng.choice(WIDE)}",
                             author=self.name, created=f"2024-01-{rng.randrange(1, 29):02d}")
        elif choice == 1:
            tops = [c for c in comments if c.parent_id is None]
            if tops:
                deck.reply_to_comment(rng.choice(tops).id, "re " + rng.choice(WIDE), author=self.name, created="r")
        elif choice == 2:
            deck.set_comment_status(rng.choice(comments).id, rng.random() < 0.5)
        elif choice == 3:
            deck.remove_comment(rng.choice(comments).id)
        elif choice == 4:
            deck.undo()
        else:
            deck.redo()


    def single_edit(self, rng):
        """One of the single edits, on whatever the deck now holds."""
        deck = self.deck
        slides = deck.snapshot().slides
        if not slides:
            deck.insert_slide(0)
            return
        slide = rng.choice(slides)
        shapes = [shape for shape in slide.shapes if shape.kind == "shape"]
        stories = [story for shape in slide.shapes for story in shape.stories]
        choice = rng.randrange(9)
        if choice == 0 and shapes:
            shape = rng.choice(shapes)
            deck.move_shape(slide.id, shape.id, shape.x + rng.randrange(-5000, 5000), shape.y + 100)
        elif choice == 1 and shapes:
            deck.set_shape_fill(slide.id, rng.choice(shapes).id, rng.choice(["FF0000", "00AA00", None]))
        elif choice == 2 and stories:
            story = rng.choice(stories)
            offsets, _ = boundaries(list(story.text))
            deck.insert_text(story.id, rng.choice(offsets) if offsets else 0, rng.choice(WIDE) + self.name)
        elif choice == 3 and stories:
            story = rng.choice(stories)
            offsets, chars = boundaries(list(story.text))
            plain = [(at, width) for at, width, ch in chars if ch != "\n"]
            if plain:
                at, width = rng.choice(plain)
                deck.delete_text(story.id, at, at + width)
        elif choice == 4:
            deck.add_text_box(slide.id, x=1000, y=1000, width=200000, height=100000, text=f"box {self.name}")
        elif choice == 5 and len(slides) > 1:
            deck.move_slide(slide.id, rng.randrange(len(slides)))
        elif choice == 6 and len(slides) > 2:
            deck.delete_slide(slide.id)
        elif choice == 7:
            deck.insert_slide(rng.randrange(len(slides) + 1))
        else:
            deck.add_undo_barrier()


class PycrdtPeer:
    name = "pycrdt"

    def __init__(self, full):
        self.doc = pycrdt.Doc(client_id=33)
        self.doc.apply_update(full)

    def state_vector(self):
        return self.doc.get_state()

    def diff(self, vector):
        return self.doc.get_update(vector)

    def apply(self, update):
        self.doc.apply_update(update)

    def stories(self):
        return self.doc.get("pptx:stories", type=pycrdt.Map)

    def story_deltas(self):
        out = {}
        for key, text in self.stories().items():
            out[key] = [chunk if isinstance(chunk, str) else "\ufffc" for chunk, _ in text.diff()]
        return out

    def edit(self, rng):
        stories = self.stories()
        ascii_only = [key for key, text in stories.items()
                      if all(isinstance(c, str) and c.isascii() for c, _ in text.diff() if isinstance(c, str))
                      and len(text) > 0]
        if rng.random() < 0.2:
            shapes = self.doc.get("pptx:shapes", type=pycrdt.Map)
            keys = sorted(shapes.keys())
            if keys:
                shapes[rng.choice(keys)]["name"] = f"pycrdt {rng.randrange(100)}"
            return
        if not ascii_only:
            return
        text = stories[rng.choice(sorted(ascii_only))]
        offsets, chars = boundaries([c if isinstance(c, str) else None for c, _ in text.diff()])
        if chars and rng.random() < 0.4:
            start, _, _ = rng.choice(chars)
            del text[start:start + 1]
        elif offsets:
            text.insert(rng.choice(offsets), rng.choice(["a", "bc", " x ", "Z"]))


class YjsReplica:
    name = "yjs"

    def __init__(self, full):
        self.peer = YjsPeer(44)
        self.peer.apply(full)

    def state_vector(self):
        return self.peer.state_vector()

    def diff(self, vector):
        return self.peer.diff(vector)

    def apply(self, update):
        self.peer.apply(update)

    def story_deltas(self):
        out = {}
        for key, delta in self.peer.stories().items():
            out[key] = [op["insert"] if isinstance(op["insert"], str) else "\ufffc" for op in delta]
        return out

    def edit(self, rng):
        stories = self.peer.stories()
        if rng.random() < 0.2:
            keys = self.peer.keys("pptx:shapes")
            if keys:
                self.peer.set_field("pptx:shapes", rng.choice(keys), "name", "yjs " + rng.choice(WIDE))
            return
        candidates = sorted(key for key, delta in stories.items() if delta)
        if not candidates:
            return
        key = rng.choice(candidates)
        offsets, chars = boundaries([op["insert"] if isinstance(op["insert"], str) else None
                                     for op in stories[key]])
        if chars and rng.random() < 0.4:
            start, width, _ = rng.choice(chars)
            self.peer.delete_text(key, start, width)
        elif offsets:
            self.peer.insert_text(key, rng.choice(offsets), rng.choice(WIDE) + "y")


def joined(deltas):
    return {key: "".join(chunks) for key, chunks in deltas.items()}


def converge(deck_bytes, seed):
    rng = random.Random(seed)
    a = Ours("A", m.Presentation.open_collaborative(deck_bytes, client_id=11))
    b = Ours("B", m.Presentation.open_collaborative(deck_bytes, client_id=22))
    a.deck.origin = "system"  # not A's to undo later
    a.deck.set_comment_flavor("modern")
    a.deck.origin = "local"
    b.apply(a.deck.state_as_update())
    full = a.deck.state_as_update()
    replicas = [a, b, PycrdtPeer(full), YjsReplica(full)]
    try:
        initial = joined(replicas[3].story_deltas())
        inbox = {r.name: [] for r in replicas}
        seen = {r.name: r.state_vector() for r in replicas}  # what others last heard of r
        for _ in range(ROUNDS):
            rng.choice(replicas).edit(rng)
            sender, receiver = rng.sample(replicas, 2)
            inbox[receiver.name].append(sender.diff(seen[receiver.name]))
            for replica in replicas:
                waiting = inbox[replica.name]
                if waiting and rng.random() < 0.6:  # otherwise held back this round
                    message = waiting.pop(rng.randrange(len(waiting)))
                    replica.apply(message)
                    if rng.random() < 0.2:
                        replica.apply(message)  # delivered twice
                if rng.random() < 0.3:
                    seen[replica.name] = replica.state_vector()
        # Whatever is still held back arrives last-sent first; then everyone syncs.
        for replica in replicas:
            for message in reversed(inbox[replica.name]):
                replica.apply(message)
        for _ in range(3):
            for sender in replicas:
                for receiver in replicas:
                    if sender is not receiver:
                        receiver.apply(sender.diff(receiver.state_vector()))
        vectors = [read_state_vector(r.state_vector()) for r in replicas]
        assert all(v == vectors[0] for v in vectors), vectors
        assert deck_state(a.deck) == deck_state(b.deck)
        py, yjs = replicas[2], replicas[3]
        assert joined(py.story_deltas()) == joined(yjs.story_deltas())
        assert joined(yjs.story_deltas()) != initial  # the peers' edits went through
        # And ours read the same texts.
        texts = joined(yjs.story_deltas())
        for story_id in sorted(texts)[:20]:
            ours = a.deck.story(story_id).text
            assert ours.replace("\n", "") == texts[story_id].replace("\ufffc", "").replace("\n", "")
    finally:
        replicas[3].peer.close()


def decks():
    found = [pytest.param(SAMPLE, id="sample")]
    corpus = corpus_decks()
    if corpus:
        # A mid-sized deck with text: the largest deck under 200 kB.
        small = [d for d in corpus if d.stat().st_size < 200_000]
        if small:
            found.append(pytest.param(max(small, key=lambda d: d.stat().st_size), id="corpus"))
    return found


@pytest.mark.parametrize("seed", [1, 2, 3])
@pytest.mark.parametrize("deck", decks())
def test_replicas_converge(deck, seed):
    try:
        converge(deck.read_bytes(), seed)
    except Exception as error:
        raise AssertionError(f"seed {seed} on {deck.name}: {error!r}") from error

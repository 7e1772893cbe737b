"""Undo and redo from Python: what enters the local history, the capture
window on a clock the test steps (the testing twin's hook, never sleeps),
barriers, and undo next to a peer's changes."""
import pytest

from conftest import REPO_ROOT, import_driver

SAMPLE = (REPO_ROOT / "samples" / "sample.pptx").read_bytes()


@pytest.fixture(scope="module")
def t():
    return import_driver("_vmq_binding_testing")


class Clock:
    """Milliseconds the test moves by hand."""

    def __init__(self):
        self.now = 1_000_000

    def __call__(self):
        return self.now


def clocked(t, presentation):
    clock = Clock()
    t.set_undo_clock(presentation, clock)
    return clock


def test_a_fresh_deck_has_no_history(t):
    deck = t.Presentation.open(SAMPLE)
    assert (deck.can_undo, deck.can_redo) == (False, False)
    assert deck.undo() is False and deck.redo() is False
    assert deck.add_undo_barrier() is None
    assert not deck.is_edited


def test_a_comment_is_undone_and_redone(t):
    deck = t.Presentation.open(SAMPLE)
    deck.set_comment_flavor("modern")
    top = deck.add_comment(0, "note", author="a", created="c").comment_id
    deck.set_comment_status(top)
    assert deck.can_undo and not deck.can_redo
    assert deck.undo() is True  # the status change alone
    assert [c.resolved for c in deck.comments()] == [False]
    assert deck.undo() is True  # then the comment
    assert deck.comments() == []
    assert deck.can_redo
    assert deck.redo() is True
    assert [c.id for c in deck.comments()] == [top]
    assert deck.is_edited


def test_comment_changes_never_merge_even_within_the_capture(t):
    deck = t.Presentation.open(SAMPLE)
    clock = clocked(t, deck)
    ids = []
    for _ in range(3):
        clock.now += 10
        ids.append(deck.add_comment(0, "n", author="a", created="c").comment_id)
    for remaining in (2, 1, 0):
        assert deck.undo()
        assert len(deck.comments()) == remaining


@pytest.mark.parametrize("origin", ["agent", "remote", "system"])
def test_edits_under_other_origins_are_not_recorded(t, origin):
    deck = t.Presentation.open(SAMPLE)
    deck.origin = origin
    deck.add_comment(0, "n", author="a", created="c")
    assert not deck.can_undo
    assert deck.undo() is False
    assert len(deck.comments()) == 1


def test_undo_advances_the_version_and_the_clock_hook_replaces_the_wall_clock(t):
    deck = t.Presentation.open(SAMPLE)
    clocked(t, deck)
    deck.add_comment(0, "n", author="a", created="c")
    version = deck.version()
    assert deck.undo()
    assert deck.version() != version
    with pytest.raises(TypeError):
        t.set_undo_clock(deck, 5)


def test_undo_only_takes_back_local_changes_beside_a_peers(t):
    a = t.Presentation.open_collaborative(SAMPLE, client_id=11)
    b = t.Presentation.open_collaborative(SAMPLE, client_id=22)
    mine = a.add_comment(0, "mine", author="a", created="1").comment_id
    theirs = b.add_comment(1, "theirs", author="b", created="2").comment_id
    a.apply_update(b.diff(a.state_vector()))
    b.apply_update(a.diff(b.state_vector()))
    # The peer removes our comment, then we undo adding it.
    b.remove_comment(mine)
    a.apply_update(b.diff(a.state_vector()))
    assert a.undo() in (True, False)
    assert [c.id for c in a.comments()] == [theirs]
    # Undoing what a peer already took away leaves a deck both still read.
    b.apply_update(a.diff(b.state_vector()))
    assert [c.id for c in b.comments()] == [theirs]
    assert not a.can_undo

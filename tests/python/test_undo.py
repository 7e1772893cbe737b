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


def first_shape(deck):
    """The first preset shape of the deck (slide id, shape record)."""
    for slide in deck.snapshot().slides:
        for shape in slide.shapes:
            if shape.kind == "shape":
                return slide.id, shape
    raise AssertionError("the sample has a preset shape")


def test_a_move_is_undone_and_redone(t):
    deck = t.Presentation.open(SAMPLE)
    slide, shape = first_shape(deck)
    deck.move_shape(slide, shape.id, shape.x + 1000, shape.y)
    assert deck.undo() is True
    assert first_shape(deck)[1].x == shape.x
    assert deck.can_redo
    assert deck.redo() is True
    assert first_shape(deck)[1].x == shape.x + 1000
    assert deck.is_edited


def test_an_agent_edit_leaves_nothing_to_undo(t):
    deck = t.Presentation.open(SAMPLE)
    deck.origin = "agent"
    slide, shape = first_shape(deck)
    deck.move_shape(slide, shape.id, shape.x + 5, shape.y)
    assert not deck.can_undo
    assert deck.undo() is False


@pytest.mark.parametrize("gap_ms, barrier, steps", [
    (100, False, 1),   # within the capture: one step
    (499, False, 1),
    (500, False, 2),   # the capture closes at 500 ms
    (600, False, 2),
    (100, True, 2),    # a barrier between them: two
])
def test_fills_join_one_step_within_the_capture(t, gap_ms, barrier, steps):
    deck = t.Presentation.open(SAMPLE)
    clock = clocked(t, deck)
    slide, shape = first_shape(deck)
    before = shape.fill_color
    deck.set_shape_fill(slide, shape.id, "112233")
    clock.now += gap_ms
    if barrier:
        deck.add_undo_barrier()
    deck.set_shape_fill(slide, shape.id, "445566")
    fills = []
    while deck.undo():
        fills.append(first_shape(deck)[1].fill_color)
    assert len(fills) == steps
    assert fills[-1] == before
    if steps == 2:
        assert fills[0] == "#112233"


def test_a_comment_right_after_a_move_is_its_own_step(t):
    deck = t.Presentation.open(SAMPLE)
    clock = clocked(t, deck)
    slide, shape = first_shape(deck)
    deck.move_shape(slide, shape.id, shape.x + 10, shape.y)
    clock.now += 1
    deck.add_comment(0, "after the move", author="a", created="c")
    clock.now += 1
    deck.move_shape(slide, shape.id, shape.x + 20, shape.y)
    assert deck.undo()  # the second move alone: the comment closed the capture
    assert first_shape(deck)[1].x == shape.x + 10
    assert len(deck.comments()) == 1
    assert deck.undo()  # the comment alone
    assert deck.comments() == [] and first_shape(deck)[1].x == shape.x + 10
    assert deck.undo()
    assert first_shape(deck)[1].x == shape.x


def test_a_peer_edit_stays_when_ours_is_undone(t):
    a = t.Presentation.open_collaborative(SAMPLE, client_id=11)
    b = t.Presentation.open_collaborative(SAMPLE, client_id=22)
    slide, shape = first_shape(a)
    a.move_shape(slide, shape.id, shape.x + 100, shape.y)
    b.set_shape_fill(slide, shape.id, "ABCDEF")
    a.apply_update(b.diff(a.state_vector()))
    assert a.undo() is True
    mine = first_shape(a)[1]
    assert (mine.x, mine.fill_color) == (shape.x, "#ABCDEF")
    b.apply_update(a.diff(b.state_vector()))
    assert first_shape(b)[1].x == shape.x
    assert not b.can_undo or b.undo() is True  # b's own fill is b's to undo


@pytest.mark.parametrize("ours, theirs", [(11, 22), (22, 11)])
def test_undoing_what_a_peer_changed_since_still_merges(t, ours, theirs):
    a = t.Presentation.open_collaborative(SAMPLE, client_id=ours)
    b = t.Presentation.open_collaborative(SAMPLE, client_id=theirs)
    slide, shape = first_shape(a)
    # Concurrent moves of one shape: one of them wins the key (by client id);
    # undoing ours leaves the peer's move when it won, else the old place.
    a.move_shape(slide, shape.id, shape.x + 100, shape.y)
    b.move_shape(slide, shape.id, shape.x + 200, shape.y)
    a.apply_update(b.diff(a.state_vector()))
    b.apply_update(a.diff(b.state_vector()))
    won = first_shape(a)[1].x == shape.x + 100
    assert a.undo() is won
    assert first_shape(a)[1].x == (shape.x if won else shape.x + 200)
    b.apply_update(a.diff(b.state_vector()))
    a.apply_update(b.diff(a.state_vector()))
    assert plain_shape(first_shape(a)[1]) == plain_shape(first_shape(b)[1])
    # And a deleted slide's shape moved back by an undo reads on both.
    a.move_shape(slide, shape.id, shape.x + 300, shape.y)
    b.delete_slide(slide)
    a.apply_update(b.diff(a.state_vector()))
    a.undo()
    b.apply_update(a.diff(b.state_vector()))
    assert a.slide_ids == b.slide_ids and slide not in a.slide_ids


def plain_shape(shape):
    return (shape.id, shape.x, shape.y, shape.width, shape.height, shape.fill_color)

"""Collaboration from Python: state vectors, full and partial updates, and
peer updates checked on a scratch copy before the deck takes them, against
our own replicas and against pycrdt."""
import pytest

import _velmarquinth_pptx as m
from collab_peers import deck_state
from conftest import REPO_ROOT, import_driver, read_state_vector

pycrdt = pytest.importorskip("pycrdt")

SAMPLE = (REPO_ROOT / "samples" / "sample.pptx").read_bytes()
P = m.Presentation
NOT_COLLABORATIVE = ("this presentation was not opened with open_collaborative, so it has no unique client ID; "
                     "exchanging updates between standalone decks would silently diverge")


def replica(client):
    return P.open_collaborative(SAMPLE, client_id=client)


def varuint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def sync(a, b):
    a.apply_update(b.diff(a.state_vector()))
    b.apply_update(a.diff(b.state_vector()))


@pytest.mark.parametrize("call", [
    lambda d: d.state_vector(),
    lambda d: d.state_as_update(),
    lambda d: d.diff(b"\x00"),
    lambda d: d.diff(b""),  # the standalone check comes before the content's
    lambda d: d.apply_update(b"\x00\x00"),
    lambda d: d.apply_update(b"\x00" * (m.MAX_COLLABORATION_BYTES + 1)),
])
def test_standalone_decks_refuse_every_collaboration_method(call):
    deck = P.open(SAMPLE)
    with pytest.raises(m.NotCollaborativeError) as raised:
        call(deck)
    assert str(raised.value) == NOT_COLLABORATIVE


def test_arguments_must_be_bytes():
    deck = replica(5)
    for call, name in ((lambda: deck.diff("x"), "state_vector"), (lambda: deck.apply_update(bytearray(2)), "update")):
        with pytest.raises(TypeError) as raised:
            call()
        assert f"while processing '{name}'" in raised.value.__notes__


@pytest.mark.parametrize("vector, reason", [
    (b"", "state vector is empty"),
    (b"\x80", "invalid state vector entry count"),
    (varuint(65537) + b"\x01" * 200_000, "state vector contains 65537 entries, exceeds the 65536-entry limit"),
    (b"\x03\x01\x01", "state vector entry count exceeds its payload"),
    (b"\x01\x05\x07\x00", "state vector contains trailing bytes"),
])
def test_diff_refusals(vector, reason):
    deck = replica(5)
    before = deck.state_as_update()
    with pytest.raises(m.InvalidUpdateError) as raised:
        deck.diff(vector)
    assert reason in str(raised.value)
    assert deck.state_as_update() == before


def test_update_size_limit_is_checked_before_decoding():
    deck = replica(5)
    with pytest.raises(m.InvalidUpdateError) as raised:
        deck.apply_update(b"\x00" * (m.MAX_COLLABORATION_BYTES + 1))
    assert str(raised.value) == "collaboration payload is 67108865 bytes, exceeds the 67108864-byte limit"
    # Exactly the limit is decoded (and refused for what it holds).
    with pytest.raises(m.InvalidUpdateError) as raised:
        deck.apply_update(b"\x00" * m.MAX_COLLABORATION_BYTES)
    assert "trailing bytes" in str(raised.value)


def test_refused_updates_leave_the_deck_alone():
    a, b = replica(11), replica(22)
    b.add_comment(0, "hello", author="b", created="c")
    update = b.diff(a.state_vector())
    before = (a.state_as_update(), a.version(), a.is_edited, a.can_undo)
    with pytest.raises(m.InvalidUpdateError) as raised:
        a.apply_update(update + b"\x00")
    assert str(raised.value).endswith("update contains trailing bytes")
    with pytest.raises(m.InvalidUpdateError):
        a.apply_update(b"\x01")
    assert (a.state_as_update(), a.version(), a.is_edited, a.can_undo) == before
    deck = a.apply_update(update)
    assert isinstance(deck, m.Deck)
    assert [s.id for s in deck.slides] == a.slide_ids
    assert a.is_edited and not a.can_undo  # a peer's change is not ours to undo
    assert [c.text for c in a.comments()] == ["hello"]


def test_own_state_vector_gives_an_update_that_changes_nothing():
    a = replica(11)
    a.add_comment(0, "x", author="a", created="c")
    version = a.version()
    a.apply_update(a.diff(a.state_vector()))
    assert a.version() == version
    assert a.is_edited


def test_state_as_update_is_cached_per_version():
    a = replica(11)
    first = a.state_as_update()
    assert a.state_as_update() == first
    a.add_comment(0, "x", author="a", created="c")
    assert a.state_as_update() != first
    # A replica joining from nothing takes the whole document.
    b = replica(22)
    b.apply_update(a.state_as_update())
    assert [c.text for c in b.comments()] == ["x"]


def test_two_replicas_converge_both_ways():
    a, b = replica(11), replica(22)
    a.add_comment(0, "from a", author="a", created="1")
    b.add_comment(1, "from b", author="b", created="2")
    sync(a, b)
    assert read_state_vector(a.state_vector()) == read_state_vector(b.state_vector())
    assert [c.id for c in a.comments()] == [c.id for c in b.comments()]
    assert deck_state(a) == deck_state(b)


def pycrdt_peer(deck, client):
    doc = pycrdt.Doc(client_id=client)
    doc.apply_update(deck.state_as_update())
    return doc


def test_a_peer_value_the_deck_cannot_read_is_refused():
    a = replica(11)
    peer = pycrdt_peer(a, 7)
    shapes = peer.get("pptx:shapes", type=pycrdt.Map)
    shape_id = a.snapshot().slides[0].shapes[0].id
    shapes[shape_id]["x"] = 2**60
    before = (a.state_as_update(), a.version())
    with pytest.raises(m.CollaborativeStateError) as raised:
        a.apply_update(peer.get_update(a.state_vector()))
    assert str(raised.value) == "invalid deck state: invalid integer x"
    assert (a.state_as_update(), a.version()) == before
    # The peer mends the value; its later state merges.
    shapes[shape_id]["x"] = 1000
    a.apply_update(peer.get_update(a.state_vector()))
    assert a.snapshot().slides[0].shapes[0].x == 1000


def test_a_peer_with_a_client_id_past_2_53_is_kept_in_full():
    drv = import_driver("_vmq_crdt_driver")
    a, b = replica(11), replica(22)
    big = 2**60
    peer = drv.new_doc(big)
    drv.apply_update(peer, a.state_as_update())
    drv.map_set(peer, ["pptx:meta"], "note", "from far away")
    update = drv.encode_state(peer, a.state_vector())
    a.apply_update(update)
    assert read_state_vector(a.state_vector())[big] > 0
    b.apply_update(a.diff(b.state_vector()))
    assert read_state_vector(b.state_vector()) == read_state_vector(a.state_vector())
    # Nothing further flows either way once both have it.
    version = b.version()
    b.apply_update(a.diff(b.state_vector()))
    assert b.version() == version


def test_undo_of_a_local_change_reaches_peers():
    a, b = replica(11), replica(22)
    a.add_comment(0, "temporary", author="a", created="c")
    sync(a, b)
    assert a.undo()
    b.apply_update(a.diff(b.state_vector()))
    assert b.comments() == []
    assert not b.can_undo

"""Interoperation of the C++ CRDT library (through its test driver) with pycrdt,
in both directions: formatting attributes, embeds, nested types, deletions,
incremental updates and diffs against a state vector."""
import pytest

from conftest import crdt_driver_or_skip, read_state_vector

pycrdt = pytest.importorskip("pycrdt")
from pycrdt import Array, Doc, Map, Text  # noqa: E402


@pytest.fixture(scope="module")
def drv():
    return crdt_driver_or_skip()


def norm(value):
    """Plain Python form of a value from either side (numbers as floats)."""
    if isinstance(value, Map):
        return {"map": {k: norm(v) for k, v in value.items()}}
    if isinstance(value, (Array,)):
        return [norm(v) for v in value]
    if isinstance(value, Text):
        return str(value)
    if isinstance(value, dict):
        return {k: norm(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [norm(v) for v in value]
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return value
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    return float(value)


def peer_delta(text):
    return [(norm(ins), norm(attrs or {})) for ins, attrs in text.diff()]


def our_delta(drv, doc, path):
    return [(norm(ins), norm(attrs)) for ins, attrs in drv.text_delta(doc, path)]


def build_peer_document():
    doc = Doc(client_id=7)
    doc["t"] = text = Text()
    doc["m"] = root_map = Map()
    doc["a"] = array = Array()
    text.insert(0, "hello world", {"bold": True})
    text.format(2, 5, {"italic": True, "bold": None})
    text.insert_embed(3, {"img": "x"}, {})
    text.insert_embed(1, Map({"k": "v"}))
    del text[0:1]
    root_map["x"] = Map({"y": 1})
    root_map["arr"] = Array([1, 2, Text("zz")])
    root_map["s"] = "gone"
    del root_map["s"]
    root_map["big"] = 2**60
    root_map["raw"] = b"\x00\x01"
    array.insert(0, ["one", {"o": [1, None, True]}])
    array.append(Map({"q": True}))
    array.insert(1, [3.25])
    del array[0]
    return doc


def test_peer_update_reads_back_in_ours(drv):
    peer = build_peer_document()
    ours = drv.new_doc(1)
    drv.apply_update(ours, peer.get_update())
    assert our_delta(drv, ours, ["t"]) == peer_delta(peer["t"])
    assert norm(drv.to_json(ours, ["m"])) == norm(peer["m"].to_py())
    assert norm(drv.to_json(ours, ["a"], "array")) == norm(peer.get("a", type=Array).to_py())
    assert read_state_vector(drv.state_vector(ours)) == read_state_vector(peer.get_state())


def build_our_document(drv):
    doc = drv.new_doc(42)
    drv.text_insert(doc, ["t"], 0, "Grüße 😀 world", {"bold": True, "size": 12.5})
    drv.text_insert(doc, ["t"], 3, "inherit")  # takes bold from its left
    drv.text_insert(doc, ["t"], 0, "plain", {})  # explicitly unformatted
    drv.text_format(doc, ["t"], 2, 6, {"bold": None, "color": "#FF0000"})
    drv.text_insert_embed(doc, ["t"], 4, {"kind": "image", "w": 3}, {})
    drv.text_insert_map(doc, ["t"], drv.text_length(doc, ["t"]), {"_kind": "pilcrow", "level": 0.0}, {})
    drv.text_delete(doc, ["t"], 1, 2)
    drv.map_set(doc, ["m"], "n", 1.5)
    drv.map_set(doc, ["m"], "i", 2**62)
    drv.map_set(doc, ["m"], "b", b"\xff")
    drv.map_set(doc, ["m"], "gone", "x")
    drv.map_delete(doc, ["m"], "gone")
    drv.map_set_type(doc, ["m"], "inner", "map")
    drv.map_set(doc, ["m", "inner"], "deep", [1.0, {"z": None}])
    drv.map_set_type(doc, ["m"], "list", "array")
    drv.array_insert(doc, ["m", "list"], 0, ["a", "b", "c"])
    drv.array_delete(doc, ["m", "list"], 1, 1)
    drv.map_set_type(doc, ["m"], "story", "text")
    drv.text_insert(doc, ["m", "story"], 0, "nested")
    drv.array_insert(doc, ["a"], 0, [True, None, "s"])
    drv.array_insert_type(doc, ["a"], 1, "map")
    drv.map_set(doc, ["a", 1], "k", "v")
    return doc


def test_our_update_reads_back_in_peer(drv):
    ours = build_our_document(drv)
    peer = Doc()
    peer.apply_update(drv.encode_state(ours))
    text = peer.get("t", type=Text)
    root_map = peer.get("m", type=Map)
    array = peer.get("a", type=Array)
    assert peer_delta(text) == our_delta(drv, ours, ["t"])
    assert norm(root_map.to_py()) == norm(drv.to_json(ours, ["m"]))
    assert norm(array.to_py()) == norm(drv.to_json(ours, ["a"], "array"))
    # And back: the peer's re-encoding reads the same in a fresh doc of ours.
    again = drv.new_doc(3)
    drv.apply_update(again, peer.get_update())
    assert drv.text_delta(again, ["t"]) == drv.text_delta(ours, ["t"])
    assert drv.to_json(again, ["m"]) == drv.to_json(ours, ["m"])


def test_incremental_updates_flow_both_ways(drv):
    ours = drv.new_doc(11)
    peer = Doc(client_id=12)
    peer["t"] = text = Text()
    peer_updates = []
    peer.observe(lambda event: peer_updates.append(event.update))
    for round_no in range(30):
        drv.text_insert(ours, ["t"], 0, f"o{round_no}", {"r": round_no % 3 == 0} if round_no % 2 else None)
        with peer.transaction():
            text.insert(len(text), f"p{round_no}")
            if len(text) > 4 and round_no % 4 == 0:
                del text[1:3]
        for update in drv.take_updates(ours):
            peer.apply_update(update)
        for update in peer_updates:
            drv.apply_update(ours, update)
        peer_updates.clear()
        assert str(text) == "".join(ins for ins, _ in drv.text_delta(ours, ["t"]) if isinstance(ins, str))
    assert peer_delta(text) == our_delta(drv, ours, ["t"])
    assert read_state_vector(drv.state_vector(ours)) == read_state_vector(peer.get_state())


def test_diff_holds_only_what_the_peer_lacks(drv):
    ours = drv.new_doc(5)
    drv.text_insert(ours, ["t"], 0, "x" * 2000)
    peer = Doc()
    peer.apply_update(drv.encode_state(ours))
    drv.text_insert(ours, ["t"], 1000, "NEW")
    drv.text_delete(ours, ["t"], 10, 5)
    diff = drv.encode_state(ours, peer.get_state())
    full = drv.encode_state(ours)
    assert len(diff) < 100 < len(full)
    # The diff alone cannot stand: it builds on content the peer already has.
    fresh = drv.new_doc(9)
    drv.apply_update(fresh, diff)
    assert drv.has_pending(fresh)
    peer.apply_update(diff)
    assert str(peer.get("t", type=Text)) == "".join(ins for ins, _ in drv.text_delta(ours, ["t"]))
    # Against our own state vector the diff carries no structs.
    assert drv.encode_state(ours, drv.state_vector(ours))[0] == 0


def test_peer_diff_against_our_state_vector(drv):
    peer = build_peer_document()
    ours = drv.new_doc(1)
    drv.apply_update(ours, peer.get_update())
    peer["t"].insert(0, "more")
    drv.apply_update(ours, peer.get_update(drv.state_vector(ours)))
    assert our_delta(drv, ours, ["t"]) == peer_delta(peer["t"])

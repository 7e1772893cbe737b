"""Comments from Python: adding, replying, resolving, removing, the listing
order and the comment flavour, with their refusals."""
import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT

SAMPLE = (REPO_ROOT / "samples" / "sample.pptx").read_bytes()


@pytest.fixture
def deck():
    return m.Presentation.open(SAMPLE)


@pytest.fixture
def modern(deck):
    assert deck.set_comment_flavor("modern") == "modern"
    return deck


def counter(comment_id):
    return int(comment_id.rsplit(":", 1)[1])


def test_a_thread_is_listed_and_removed_whole(modern):
    first = modern.add_comment(0, "Check the figures", author="Ann", initials="A", created="2024-01-01T10:00:00Z",
                               x=12, y=-7)
    assert (first.slide_id, first.parent_id, first.resolved) == (modern.slide_ids[0], None, False)
    assert first.comment_id == "comment:1:0"
    reply = modern.reply_to_comment(first.comment_id, "Done", author="Bo", created="2024-01-02T09:00:00Z")
    assert (reply.slide_id, reply.parent_id, reply.resolved) == (first.slide_id, first.comment_id, False)
    listed = modern.comments()
    assert [c.id for c in listed] == [first.comment_id, reply.comment_id]
    top, answer = listed
    assert (top.author, top.initials, top.text, top.created, top.x, top.y) == (
        "Ann", "A", "Check the figures", "2024-01-01T10:00:00Z", 12, -7)
    assert (answer.parent_id, answer.x, answer.y, answer.initials) == (first.comment_id, 0, 0, "")
    removed = modern.remove_comment(first.comment_id)
    assert (removed.comment_id, removed.slide_id, removed.parent_id, removed.resolved) == (
        first.comment_id, first.slide_id, None, False)
    assert modern.comments() == []
    assert modern.is_edited


def test_listing_order_none_first_then_created_bytes_then_id(modern):
    made = {}
    for key, created in [("b", "2024-05-01"), ("a", "2024-05-01"), ("early", "2023-12-31"), ("z", "")]:
        made[key] = modern.add_comment(1, key, author="x", created=created).comment_id
    # The empty text sorts before every other created text.
    same = sorted([made["b"], made["a"]])
    assert [c.id for c in modern.comments()] == [made["z"], made["early"], *same]


def test_status_defaults_to_resolved_and_reopens(modern):
    top = modern.add_comment(0, "t", author="a", created="c").comment_id
    reply = modern.reply_to_comment(top, "r", author="a", created="c").comment_id
    assert modern.set_comment_status(top).resolved is True
    assert modern.set_comment_status(top, False).resolved is False
    edit = modern.set_comment_status(reply, resolved=True)
    assert (edit.parent_id, edit.resolved) == (top, True)
    assert [c.resolved for c in modern.comments()] == [False, True]
    with pytest.raises(TypeError):
        modern.set_comment_status(top, None)


@pytest.mark.parametrize("call, message", [
    (lambda d: d.add_comment(0, "", author="a", created="c"), "invalid comment: comment text is empty"),
    (lambda d: d.add_comment(0, "\x01", author="a", created="c"),
     "invalid text: character U+0001 cannot be stored in a PPTX file"),
    # The characters are checked before the text is found empty.
    (lambda d: d.add_comment(0, "", author="\x02", created="c"),
     "invalid text: character U+0002 cannot be stored in a PPTX file"),
    (lambda d: d.add_comment(0, "t", author="a", initials="\ufffe", created="c"),
     "invalid text: character U+FFFE cannot be stored in a PPTX file"),
    (lambda d: d.reply_to_comment("nope", "", author="a", created="c"), "invalid comment: reply text is empty"),
])
def test_text_refusals(deck, call, message):
    with pytest.raises(ValueError) as raised:
        call(deck)
    assert str(raised.value) == message
    assert not deck.is_edited


def test_legacy_decks_take_top_level_comments_only(deck):
    assert deck.comment_flavor == "legacy"
    legacy = "invalid comment: legacy comments carry no replies or status; switch the deck to modern comments"
    top = deck.add_comment(0, "t", author="", created="c").comment_id
    # The flavour is checked before the parent is looked up.
    for call in (lambda: deck.reply_to_comment(top, "r", author="a", created="c"),
                 lambda: deck.reply_to_comment("nope", "r", author="a", created="c"),
                 lambda: deck.set_comment_status(top),
                 lambda: deck.set_comment_status("nope")):
        with pytest.raises(ValueError) as raised:
            call()
        assert str(raised.value) == legacy
    assert deck.remove_comment(top).comment_id == top


def test_replies_are_one_level_deep(modern):
    top = modern.add_comment(0, "t", author="a", created="c").comment_id
    reply = modern.reply_to_comment(top, "r", author="a", created="c").comment_id
    with pytest.raises(ValueError) as raised:
        modern.reply_to_comment(reply, "rr", author="a", created="c")
    assert str(raised.value) == "invalid comment: replies cannot be nested below a reply"
    # Removing a reply removes it alone.
    modern.remove_comment(reply)
    assert [c.id for c in modern.comments()] == [top]


def test_flavour_is_fixed_while_comments_exist(deck):
    fixed = "invalid comment: the comment flavour is fixed once a deck has comments"
    assert deck.set_comment_flavor("modern") == "modern"
    assert deck.comment_flavor == "modern"
    top = deck.add_comment(0, "t", author="a", created="c").comment_id
    for flavor in ("legacy", "modern"):
        with pytest.raises(ValueError) as raised:
            deck.set_comment_flavor(flavor)
        assert str(raised.value) == fixed
    deck.remove_comment(top)
    assert deck.set_comment_flavor("legacy") == "legacy"
    assert deck.comment_flavor == "legacy"


@pytest.mark.parametrize("flavor", ["Modern", "", 'le"gacy'])
def test_unknown_flavour_names_the_value_quoted(deck, flavor):
    with pytest.raises(ValueError) as raised:
        deck.set_comment_flavor(flavor)
    quoted = '"' + flavor.replace('"', '\\"') + '"'
    assert str(raised.value) == f'unknown comment flavor {quoted}; expected "legacy" or "modern"'


def test_missing_comment_and_slide(modern):
    for call in (lambda: modern.reply_to_comment("nope", "r", author="a", created="c"),
                 lambda: modern.set_comment_status("nope"),
                 lambda: modern.remove_comment("nope")):
        with pytest.raises(KeyError) as raised:
            call()
        assert raised.value.args[0] == "comment nope was not found"
    before = modern.add_comment(0, "t", author="a", created="c").comment_id
    with pytest.raises(KeyError) as raised:
        modern.add_comment("zzz", "t", author="a", created="c")
    assert raised.value.args[0] == "slide zzz was not found"
    after = modern.add_comment(0, "t", author="a", created="c").comment_id
    # The failed call drew one id.
    assert counter(after) == counter(before) + 2


def test_a_failed_call_leaves_the_deck_and_version(modern):
    version = modern.version()
    with pytest.raises(KeyError):
        modern.remove_comment("nope")
    with pytest.raises(ValueError):
        modern.add_comment(0, "", author="a", created="c")
    assert modern.version() == version
    modern.add_comment(0, "t", author="a", created="c")
    assert modern.version() != version


def test_slide_argument_rules(modern):
    with pytest.raises(TypeError):
        modern.add_comment(True, "t", author="a", created="c")
    with pytest.raises(IndexError):
        modern.add_comment(99, "t", author="a", created="c")
    with pytest.raises(TypeError):
        modern.add_comment(0, "t", created="c")  # author is required
    edit = modern.add_comment(modern.slide_ids[2], "t", author="a", created="c", x=2**63 - 1)
    assert edit.slide_id == modern.slide_ids[2]
    # Stored as a float: the largest integer reads back saturated.
    assert modern.comments()[0].x == 2**63 - 1

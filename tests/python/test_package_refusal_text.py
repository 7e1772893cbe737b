"""A package refusal is a ParseError whatever bytes its message quotes: an
entry name flagged as UTF-8 that is not reaches the message with each invalid
byte written as \\xNN, never decoded strictly."""
import zlib

import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT
from zip_fixtures import ENCRYPTED_FLAG, UTF8_FLAG, Entry, build_zip, entries_of

BAD_NAME = b"ppt/\xff\xfebad.xml"
SHOWN = "ppt/\\xff\\xfebad.xml"
BODY = b"<x/>"


def deck_with(*extra):
    return build_zip(entries_of(REPO_ROOT / "samples" / "sample.pptx") + list(extra))


@pytest.mark.parametrize("extra, fault", [
    ([Entry(BAD_NAME, BODY, UTF8_FLAG, 12)], "uses unsupported compression method 12"),
    ([Entry(BAD_NAME, BODY, UTF8_FLAG, 0, zlib.crc32(BODY) ^ 1)], "CRC-32 mismatch"),
    ([Entry(BAD_NAME, BODY, UTF8_FLAG, 0), Entry(BAD_NAME, BODY, UTF8_FLAG, 0)],
     "duplicate normalized zip entry path"),
    ([Entry(BAD_NAME, BODY, UTF8_FLAG | ENCRYPTED_FLAG, 0)], "is encrypted"),
], ids=["compression", "crc", "duplicate", "encrypted"])
@pytest.mark.parametrize("opener", ["open", "open_collaborative"])
def test_refusal_quoting_an_invalid_name_is_a_parse_error(extra, fault, opener):
    with pytest.raises(m.ParseError) as raised:
        getattr(m.Presentation, opener)(deck_with(*extra))
    text = str(raised.value)
    assert SHOWN in text and fault in text, text


def test_the_fixture_is_refused_for_the_bad_entry_alone():
    assert m.Presentation.open(deck_with()).slide_count > 0
    assert m.Presentation.open(deck_with(Entry(b"ppt/extra.xml", BODY, 0, 0))).slide_count > 0
    # The same name, valid UTF-8 this time, reaches the message unchanged.
    with pytest.raises(m.ParseError) as raised:
        m.Presentation.open(deck_with(Entry("ppt/ÿbad.xml".encode(), BODY, UTF8_FLAG, 12)))
    assert "ppt/ÿbad.xml uses unsupported compression method 12" in str(raised.value)

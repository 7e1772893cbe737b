"""Presentation.register_font: ids, argument checks and the registration
failures with their texts, over the project's test faces."""
from pathlib import Path

import pytest

import _velmarquinth_pptx as vmq

REPO = Path(__file__).resolve().parents[2]
FACES = REPO / "src" / "text" / "test" / "faces"
SAMPLE = REPO / "samples" / "sample.pptx"


def face(name):
    return (FACES / name).read_bytes()


@pytest.fixture
def deck():
    return vmq.Presentation.open_path(SAMPLE)


def test_signature_and_docstring():
    method = vmq.Presentation.register_font
    assert method.__text_signature__ == "($self, family, data, *, bold=False, italic=False)"
    assert method.__doc__ == (
        "Register a face for layout. Nothing is embedded in the wheel, so text\n"
        "only measures against families registered here. The face itself is not\n"
        "copied, so the engine's own size and count limits still reject one\n"
        "before it costs anything.")


def test_ids_count_from_zero_per_deck(deck):
    sans = face("test_sans.ttf")
    assert deck.register_font("Test Sans", sans) == 0
    assert deck.register_font("Test Sans", sans, bold=True) == 1
    assert deck.register_font("Test Sans", sans, bold=True) == 2  # a replacement is a new face
    assert deck.register_font(" other ", sans, italic=True, bold=False) == 3
    assert vmq.Presentation.open_path(SAMPLE).register_font("Test Sans", sans) == 0
    assert deck.is_edited is False


def padded(size):
    data = face("test_sans.ttf")
    return data + b"\0" * (size - len(data))


@pytest.mark.parametrize("family, data, message", [
    ("   ", face("test_sans.ttf"), "font error: font family is empty"),
    ("", padded(33554433), "render resource limit exceeded: font exceeds 33554432 bytes"),
    ("Test", b"", "font error: font parse error: file of 0 bytes is too short for a table directory"),
    ("Test", b"ttcf" + b"\0" * 12, 'font error: font parse error: font collections ("ttcf") are not supported'),
    ("Test", face("short_head.ttf"), "font error: font is missing required table head"),
    ("Test", face("head_only.ttf"), "font error: font is missing required table hhea"),
    ("Test", face("no_os2.ttf"), "font error: font is missing required table OS/2"),
    ("Test", face("upem_zero.ttf"), "font error: font parse error: unitsPerEm is 0"),
])
def test_refusals(deck, family, data, message):
    with pytest.raises(vmq.RenderError) as raised:
        deck.register_font(family, data)
    assert str(raised.value) == message
    assert isinstance(raised.value, vmq.PptxError)
    assert deck.register_font("Test", face("test_sans.ttf")) == 0  # nothing was counted


def test_size_limit_is_inclusive(deck):
    assert deck.register_font("Big", padded(33554432)) == 0


def test_face_count_limit(deck):
    sans = face("test_sans.ttf")
    for i in range(256):
        assert deck.register_font("Same" if i % 2 else f"Family {i}", sans) == i
    with pytest.raises(vmq.RenderError) as raised:
        deck.register_font("More", sans)
    assert str(raised.value) == "render resource limit exceeded: more than 256 font faces"


@pytest.mark.parametrize("kwargs, parameter", [
    ({"family": b"Test", "data": face("test_sans.ttf")}, "family"),
    ({"family": "Test", "data": bytearray(face("test_sans.ttf"))}, "data"),
    ({"family": "Test", "data": memoryview(face("test_sans.ttf"))}, "data"),
    ({"family": "Test", "data": face("test_sans.ttf"), "bold": 1}, "bold"),
    ({"family": "Test", "data": face("test_sans.ttf"), "italic": None}, "italic"),
])
def test_argument_types(deck, kwargs, parameter):
    with pytest.raises(TypeError) as raised:
        deck.register_font(**kwargs)
    assert f"while processing '{parameter}'" in raised.value.__notes__


def test_keyword_only_styles(deck):
    with pytest.raises(TypeError):
        deck.register_font("Test", face("test_sans.ttf"), True)
    with pytest.raises(TypeError):
        deck.register_font("Test")

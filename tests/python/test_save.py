"""Saving decks: `save` and `save_path` of unchanged decks, file writing and
its failures."""
import os
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT, corpus_decks
from save_support import python_pptx_deck, python_pptx_view, raw_entries

P = m.Presentation
SAMPLE = REPO_ROOT / "samples" / "sample.pptx"


def test_save_signatures():
    assert P.save.__text_signature__ == "($self)"
    assert P.save_path.__text_signature__ == "($self, path)"


@pytest.mark.parametrize("deck", corpus_decks(), ids=lambda path: path.name)
def test_unchanged_corpus_decks_save_as_their_source_entries(deck, tmp_path):
    data = deck.read_bytes()
    try:
        plain = P.open(data)
    except m.PptxError:
        pytest.skip("the loader refuses this deck")
    version = plain.version()
    saved = plain.save()
    assert raw_entries(saved) == raw_entries(data)
    assert plain.is_edited is False and plain.version() == version
    target = tmp_path / "out.pptx"
    plain.save_path(target)
    assert target.read_bytes() == saved
    shared = P.open_collaborative(data, client_id=7)
    assert shared.save() == saved
    assert shared.is_edited is False


def test_corpus_present_or_skipped(corpus_dir):
    assert any(corpus_dir.glob("*.pptx"))


def test_unchanged_python_pptx_deck_reads_the_same(tmp_path):
    data = python_pptx_deck(notes=(1,))
    saved = P.open(data).save()
    assert python_pptx_view(saved) == python_pptx_view(data)


def test_save_path_takes_path_like_objects_and_replaces_the_file(tmp_path):
    deck = P.open(SAMPLE.read_bytes())
    target = tmp_path / "deck.pptx"
    target.write_bytes(b"old content that is longer than nothing")
    os.chmod(target, 0o640)
    deck.save_path(target)
    assert target.read_bytes() == deck.save()
    assert target.stat().st_mode & 0o777 == 0o640
    deck.save_path(str(tmp_path / "second.pptx"))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["deck.pptx", "second.pptx"]


def test_save_path_into_a_missing_directory_raises_with_the_path(tmp_path):
    deck = P.open(SAMPLE.read_bytes())
    missing = tmp_path / "nowhere" / "deck.pptx"
    with pytest.raises(FileNotFoundError) as raised:
        deck.save_path(missing)
    assert raised.value.filename == str(missing)
    assert deck.save()[:2] == b"PK"


@pytest.mark.parametrize("path, error", [(b"deck.pptx", TypeError), (3, TypeError), (None, TypeError)])
def test_save_path_refuses_what_is_no_text_path(path, error):
    deck = P.open(SAMPLE.read_bytes())
    with pytest.raises(error):
        deck.save_path(path)


def test_save_path_failing_mid_write_keeps_the_old_file(tmp_path):
    """A write cut short by the file size limit leaves the old bytes and no
    temporary file, and raises OSError naming the path."""
    target = tmp_path / "deck.pptx"
    target.write_bytes(b"previous bytes")
    script = textwrap.dedent(
        f"""
        import resource, signal, sys
        sys.path.insert(0, {str(REPO_ROOT / 'tests' / 'python')!r})
        import _velmarquinth_pptx as m
        deck = m.Presentation.open(open({str(SAMPLE)!r}, 'rb').read())
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        try:
            deck.save_path({str(target)!r})
        except OSError as error:
            print(type(error).__name__, error.errno, error.filename)
            sys.exit(0)
        sys.exit(3)
        """
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    name, errno_text, filename = done.stdout.split()
    assert filename == str(target)
    assert int(errno_text) == 27  # EFBIG
    assert target.read_bytes() == b"previous bytes"
    assert [p.name for p in tmp_path.iterdir()] == ["deck.pptx"]

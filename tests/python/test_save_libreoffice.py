"""An office suite opens what we save: LibreOffice converts edited decks to
PDF with one page per slide: slide operations on corpus decks and fixtures,
and the shape, text, comment and notes edit mix on the bundled sample and a
fixture. One LibreOffice run converts them all."""
import re
import shutil
import subprocess

import pytest

import _velmarquinth_pptx as m
from conftest import REPO_ROOT, corpus_decks
from save_support import edit_mix, ids_256_257_300, linked_deck, python_pptx_deck, rich_deck

P = m.Presentation
DECKS = 10


def edited(data):
    """The deck with its last slide moved first, its second deleted and a
    slide inserted at 1, as saved."""
    deck = P.open(data)
    if deck.slide_count >= 2:
        deck.move_slide(deck.slide_count - 1, 0)
        deck.delete_slide(1)
    deck.insert_slide(1)
    return deck.save(), deck.slide_count


def has_hidden_slides(data):
    import io
    import zipfile

    archive = zipfile.ZipFile(io.BytesIO(data))
    return any(
        re.search(rb'<p:sld\b[^>]*\bshow="(0|false)"', archive.read(name))
        for name in archive.namelist()
        if re.fullmatch(r"ppt/slides/slide\d+\.xml", name)
    )


def fixtures():
    rich = P.open(rich_deck())
    rich.delete_slide(1)
    linked = P.open(linked_deck())
    linked.delete_slide(1)
    numbered = P.open(ids_256_257_300())
    numbered.delete_slide(2)
    numbered.insert_slide(2)
    moved = P.open(python_pptx_deck(3, notes=(0, 2)))
    moved.move_slide(2, 0)
    sample = P.open((REPO_ROOT / "samples" / "sample.pptx").read_bytes())
    edit_mix(sample)
    mixed = P.open(rich_deck())
    edit_mix(mixed)
    return {name: (deck.save(), deck.slide_count) for name, deck in
            {"rich": rich, "linked": linked, "numbered": numbered, "moved": moved, "sample": sample,
             "mixed": mixed}.items()}


def pages(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def test_libreoffice_converts_saved_decks_a_page_per_slide(tmp_path):
    soffice = shutil.which("soffice")
    if soffice is None or shutil.which("pdfinfo") is None:
        pytest.skip("LibreOffice or poppler-utils not installed")
    expected = {}
    for name, (data, count) in fixtures().items():
        (tmp_path / f"{name}.pptx").write_bytes(data)
        expected[name] = count
    chosen = 0
    for path in corpus_decks():
        if chosen == DECKS:
            break
        data = path.read_bytes()
        try:
            if has_hidden_slides(data) or P.open(data).slide_count == 0:
                continue
            saved, count = edited(data)
        except m.PptxError:
            continue
        name = f"corpus{chosen}"
        (tmp_path / f"{name}.pptx").write_bytes(saved)
        expected[name] = count
        chosen += 1
    out = tmp_path / "pdf"
    profile = tmp_path / "profile"
    subprocess.run(
        [soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf", "--outdir", str(out)]
        + [str(tmp_path / f"{name}.pptx") for name in expected],
        capture_output=True, timeout=900, check=True,
    )
    assert {name: pages(out / f"{name}.pdf") for name in expected} == expected

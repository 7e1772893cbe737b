"""A fixed set of mutated decks through the module (binding_fuzz.py): opening
gives a deck or a ParseError, and an opened deck answers its reads."""
import random

import _velmarquinth_pptx as m
from binding_fuzz import run, seed_decks


def test_mutated_decks_raise_only_parse_errors():
    tried, failures = run(m, random.Random(28), seed_decks(False), count=400)
    assert tried == 400
    assert not failures, [text for _, text in failures[:5]]

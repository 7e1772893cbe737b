"""The chart number formatter against an independent one written here with
Python's Decimal (halves away from zero) and `format` (grouping, padding),
over generated codes of every supported kind and values chosen to land on
and beside rounding ties. Every disagreement is listed in the failure.

Rounding works on the double that the value times 10^decimals gives, as
spreadsheet formatting does: 431955.85 is stored just below .85, but times
10 it is exactly 4319558.5, so "0.0" shows 431955.9. The formatter and the
reference below both follow that; `DOUBLE_PRODUCT_CASES` pins the values
where it differs from rounding the stored double's exact decimal value."""
import itertools
import random
from decimal import ROUND_HALF_UP, Decimal

import pytest

from conftest import import_driver


@pytest.fixture(scope="module")
def fmt():
    try:
        return import_driver("_vmq_chart_driver").format_number_code
    except ImportError:
        pytest.skip("the chart driver is not built (make drivers)")


INTEGER_PATTERNS = ["0", "#", "#,##0", "0,000", "000", "#,###", "?0", "#0"]
FRACTION_PATTERNS = ["", ".", ".0", ".00", ".##", ".0#", ".0?", ".?#", ".000", ".0" * 1 + "0" * 11]
# (code text, literal it shows)
PREFIXES = [("", ""), ('"$"', "$"), ("[$€-407]", "€"), ("[Red]", ""), ("\\(", "(")]
SUFFIXES = [("", ""), ("\\k", "k"), ('" units"', " units"), ("_)", "")]


def half_away(magnitude):
    """The double `magnitude` rounded to a whole number, halves away from zero."""
    return int(Decimal(magnitude).to_integral_value(rounding=ROUND_HALF_UP))


def number_text(value, integer, fraction):
    """The number part for a pattern, without sign: Decimal rounding of the
    scaled double, integer digits through `format`, the fraction trimmed."""
    decimals = min(len(fraction) - 1, 9) if fraction else 0
    whole = half_away(abs(value) * 10 ** decimals)
    int_digits, frac_digits = divmod(whole, 10 ** decimals)
    zeros = integer.count("0")
    grouped = "," in integer
    if zeros == 0 and int_digits == 0:
        int_text = ""
    elif grouped:
        int_text = format(int_digits, f"0{zeros + (zeros - 1) // 3},d" if zeros else ",d")
    else:
        int_text = format(int_digits, f"0{zeros}d")
    if not fraction:
        return int_text
    frac = list(format(frac_digits, f"0{decimals}d") if decimals else "")
    places = fraction[1:1 + decimals]
    for at in range(len(frac) - 1, -1, -1):
        if frac[at] != "0" or places[at] == "0":
            break
        if places[at] == "?":
            frac[at] = " "
        else:
            del frac[at]
    return int_text + "." + "".join(frac)


def reference(value, prefix, integer, fraction, percent, suffix, sections):
    """Expected text of value under the code that `code_of` builds."""
    scaled = value * 100 if percent else value
    if sections >= 2 and value < 0:
        chosen = 1
    elif sections == 3 and value == 0:
        return "-"
    else:
        chosen = 0
    number = number_text(scaled, integer, fraction)
    sign = "-" if chosen == 0 and scaled < 0 and any(c in "123456789" for c in number) else ""
    before, after = ("(", ")") if chosen == 1 else ("", "")
    # The percent sign goes last, after the literal text, wherever the code has it.
    return sign + before + prefix[1] + number + suffix[1] + after + ("%" if percent else "")


def code_of(prefix, integer, fraction, percent, suffix, sections):
    one = prefix[0] + integer + fraction + ("%" if percent else "") + suffix[0]
    if sections == 1:
        return one
    return ";".join([one, "\\(" + one + "\\)", "-"][:sections])


def values():
    rng = random.Random(20261217)
    out = [0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.05, 0.125, 1.005, 2.675, 0.0004, -0.0004, 431955.85,
           1234.5, 1234567.891, 999.995, 99999.5, 0.045, 1e15 + 0.5, 123456789.125]
    for _ in range(120):
        magnitude = 10 ** rng.randint(-4, 9)
        out.append(round(rng.uniform(-magnitude, magnitude), rng.randint(0, 4)))
    for _ in range(60):  # exact binary halves at 1 to 3 decimals
        out.append(rng.randint(-10 ** 6, 10 ** 6) / 2 ** rng.randint(1, 4) / 10 ** rng.randint(0, 2))
    return out


def test_generated_codes_match_the_reference(fmt):
    cases = list(itertools.product(PREFIXES, INTEGER_PATTERNS, FRACTION_PATTERNS, [False, True], SUFFIXES,
                                   [1, 2, 3]))
    differences = []
    checked = 0
    for n, value in enumerate(values()):
        # Each value meets a seventh of the codes, a different seventh each time.
        for prefix, integer, fraction, percent, suffix, sections in cases[n % 7::7]:
            code = code_of(prefix, integer, fraction, percent, suffix, sections)
            want = reference(value, prefix, integer, fraction, percent, suffix, sections)
            got = fmt(value, code)
            checked += 1
            if got != want:
                differences.append(f"{code!r} of {value!r}: ours {got!r}, reference {want!r}")
    assert checked > 10_000
    assert not differences, f"{len(differences)} of {checked} differ:\n" + "\n".join(differences[:60])


def test_general_matches_fixed_point_printing(fmt):
    # General prints the exact double correctly rounded, ties to even, as
    # Python's own fixed-point format does.
    differences = []
    for value in values():
        whole = abs(value) >= 100 or abs(value - int(value)) < 0.01
        want = format(value, ".0f" if whole else ".1f")
        for code in ("General", "general", "GENERAL"):
            got = fmt(value, code)
            if got != want:
                differences.append(f"{code} of {value!r}: ours {got!r}, Python {want!r}")
    assert not differences, "\n".join(differences)


# Values whose scaled double is a tie (or crosses one) that the stored
# double's exact decimal value is not: (code, value, ours, exact decimal).
DOUBLE_PRODUCT_CASES = [
    ("0.0", 431955.85, "431955.9", "431955.8"),
    ("0.00", 1.005, "1.00", "1.00"),  # times 100 just below 100.5: both agree
    ("0.00", 2.675, "2.68", "2.67"),
    ("0.0", -4.55, "-4.6", "-4.5"),
    ("0.00", 0.045, "0.05", "0.04"),
    ("0.0", 2476.95, "2477.0", "2476.9"),
    ("0.000", 1.0005, "1.001", "1.000"),
]


@pytest.mark.parametrize("code,value,ours,exact", DOUBLE_PRODUCT_CASES)
def test_rounding_works_on_the_scaled_double(fmt, code, value, ours, exact):
    decimals = len(code.split(".")[1])
    stored = Decimal(value).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    assert str(stored) == exact
    assert fmt(value, code) == ours


@pytest.mark.parametrize("code,value,text", [
    ("0;0;-", 0.0, "-"), ("0;0;-", -0.0, "-"), ("0;-0", -0.4, "-0"), ("0.0%", -0.0004, "0.0%"),
    ('"total "#,##0.0" t"', 1234567.25, "total 1,234,567.3 t"), ("0;(0)", -1234.5, "(1235)"),
    ("0;General", -5, "-5"), ("General;(General)", -5, None), ("d", 1, None), ("0 \\d", 1, "1 d"),
])
def test_sections_and_literals(fmt, code, value, text):
    assert fmt(value, code) == text

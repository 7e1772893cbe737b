#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/style/message_values.h"
#include "edit/style/text_style_validation.h"

namespace vmq::edit {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TextStyle with(void (*set)(TextStyle&)) {
  TextStyle style;
  set(style);
  return style;
}

TEST(TextStyleValidation, Messages) {
  const struct {
    const char* name;
    TextStyle style;
    const char* failure;  // nullptr: passes
  } cases[] = {
      {"nothing set", TextStyle{}, nullptr},
      {"bold, italic and caps are not checked", with([](TextStyle& s) { s.bold = true; s.caps = pptx::TextCaps::All; }),
       nullptr},
      {"font size 1", with([](TextStyle& s) { s.font_size_pt = 1; }), nullptr},
      {"font size 4000", with([](TextStyle& s) { s.font_size_pt = 4000; }), nullptr},
      {"font size 0.99", with([](TextStyle& s) { s.font_size_pt = 0.99; }),
       "invalid text: font size 0.99 pt is outside the 1-4000pt range"},
      {"font size 4000.5", with([](TextStyle& s) { s.font_size_pt = 4000.5; }),
       "invalid text: font size 4000.5 pt is outside the 1-4000pt range"},
      {"font size 5000", with([](TextStyle& s) { s.font_size_pt = 5000; }),
       "invalid text: font size 5000 pt is outside the 1-4000pt range"},
      {"font size 1e20", with([](TextStyle& s) { s.font_size_pt = 1e20; }),
       "invalid text: font size 100000000000000000000 pt is outside the 1-4000pt range"},
      {"font size inf", with([](TextStyle& s) { s.font_size_pt = kInf; }),
       "invalid text: font size inf pt is outside the 1-4000pt range"},
      {"font size NaN", with([](TextStyle& s) { s.font_size_pt = std::nan(""); }),
       "invalid text: font size NaN pt is outside the 1-4000pt range"},
      {"spacing -4000", with([](TextStyle& s) { s.spacing_pt = -4000; }), nullptr},
      {"spacing -4000.01", with([](TextStyle& s) { s.spacing_pt = -4000.01; }),
       "invalid text: letter spacing -4000.01pt is outside the -4000-4000pt range"},
      {"spacing -inf", with([](TextStyle& s) { s.spacing_pt = -kInf; }),
       "invalid text: letter spacing -infpt is outside the -4000-4000pt range"},
      {"baseline at the top", with([](TextStyle& s) { s.baseline_pct = 2147483.647; }), nullptr},
      {"baseline at the bottom", with([](TextStyle& s) { s.baseline_pct = -2147483.648; }), nullptr},
      {"baseline above", with([](TextStyle& s) { s.baseline_pct = 2147483.648; }),
       "invalid text: baseline exceeds the signed percentage range"},
      {"baseline below", with([](TextStyle& s) { s.baseline_pct = -2147483.649; }),
       "invalid text: baseline exceeds the signed percentage range"},
      {"baseline NaN", with([](TextStyle& s) { s.baseline_pct = std::nan(""); }),
       "invalid text: baseline exceeds the signed percentage range"},
      {"colour with #", with([](TextStyle& s) { s.color = "#a1B2c3"; }), nullptr},
      {"colour without #", with([](TextStyle& s) { s.color = "FFFFFF"; }), nullptr},
      {"colour of seven digits", with([](TextStyle& s) { s.color = "#1234567"; }),
       "invalid text: color \"#1234567\" must be a six-digit hex value"},
      {"colour of three digits", with([](TextStyle& s) { s.color = "fff"; }),
       "invalid text: color \"fff\" must be a six-digit hex value"},
      {"colour beyond F", with([](TextStyle& s) { s.color = "12345G"; }),
       "invalid text: color \"12345G\" must be a six-digit hex value"},
      {"lone #", with([](TextStyle& s) { s.color = "#"; }), "invalid text: color \"#\" must be a six-digit hex value"},
      {"two #", with([](TextStyle& s) { s.color = "##123456"; }),
       "invalid text: color \"##123456\" must be a six-digit hex value"},
      {"underline sng", with([](TextStyle& s) { s.underline = "sng"; }), nullptr},
      {"underline wavyDbl", with([](TextStyle& s) { s.underline = "wavyDbl"; }), nullptr},
      {"underline Sng", with([](TextStyle& s) { s.underline = "Sng"; }),
       "invalid text: unrecognized underline type \"Sng\""},
      {"underline with quotes and a line feed", with([](TextStyle& s) { s.underline = "a\"b\\\n\x01"; }),
       "invalid text: unrecognized underline type \"a\\\"b\\\\\\n\\u{1}\""},
      {"underline before font size", with([](TextStyle& s) { s.underline = "bold"; s.font_size_pt = 0; }),
       "invalid text: unrecognized underline type \"bold\""},
      {"colour before font size", with([](TextStyle& s) { s.color = "red"; s.font_size_pt = 0; }),
       "invalid text: color \"red\" must be a six-digit hex value"},
      {"font family first", with([](TextStyle& s) { s.font_family = "Ari\x0B" "al"; s.underline = "x"; }),
       "invalid text: character U+000B cannot be stored in a PPTX file"},
      {"font family with a tab", with([](TextStyle& s) { s.font_family = "A\tB"; }), nullptr},
  };
  for (const auto& c : cases) {
    auto got = validate_text_style(c.style);
    if (c.failure == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.name << ": " << fmt_edit_error(*got);
    } else {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(got->kind, EditErrorKind::InvalidText) << c.name;
      EXPECT_EQ(fmt_edit_error(*got), c.failure) << c.name;
    }
  }
}

TEST(TextStyleValidation, AllUnderlineKindsPass) {
  for (auto kind : {"none", "words", "sng", "dbl", "heavy", "dotted", "dottedHeavy", "dash", "dashHeavy", "dashLong",
                    "dashLongHeavy", "dotDash", "dotDashHeavy", "dotDotDash", "dotDotDashHeavy", "wavy", "wavyHeavy",
                    "wavyDbl"}) {
    EXPECT_TRUE(is_underline_kind(kind)) << kind;
  }
  EXPECT_FALSE(is_underline_kind(""));
}

TEST(MessageValues, PlainDecimalsAndQuotedTexts) {
  EXPECT_EQ(plain_decimal(1e-7), "0.0000001");
  EXPECT_EQ(plain_decimal(-2.5), "-2.5");
  EXPECT_EQ(plain_decimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(plain_decimal(std::numeric_limits<double>::max()).size(), 309u);
  EXPECT_EQ(quoted_text(std::string_view("\t\r\0'\x7F\xC3\xA9", 7)), "\"\\t\\r\\0'\\u{7f}\xC3\xA9\"");
  EXPECT_EQ(quoted_text("\xFF"), "\"\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace vmq::edit

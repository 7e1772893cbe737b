#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

#include "text/breaking/break_opportunities.h"

namespace vmq::text {
namespace {

// The opportunities written as offsets, "!" marking mandatory ones.
std::string opportunities(std::string_view text) {
  LineBreaker breaker;
  std::string out;
  const BreakOpportunities found = collect_break_opportunities(text, breaker);
  for (const auto& o : found.all()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(o.offset) + (o.mandatory ? "!" : "");
  }
  return out;
}

TEST(BreakOpportunities, UnicodeBreaksUnderTheFilter) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"aaaa bbbb", "5 9!"},
      {"x", "1!"},
      {"", ""},
      {"a (b", "2 4!"},               // none right after "("
      {"a [b {c", "2 5 7!"},
      {"a %", "3!"},                  // the break before the per cent sign is vetoed
      {"a \u2026", "5!"},
      {"a : b", "4 5!"},
      {"\u300c\u5b57\u300d\u5b57", "9 12!"},  // corner brackets stay with their neighbours
      {"a\nb", "2! 3!"},
      {"a\n)", "3!"},                 // a mandatory break is vetoed like any other
      {"a\r\nb", "3! 4!"},
      {"a\u2028b", "4! 5!"},
  };
  for (const auto& c : cases) EXPECT_EQ(opportunities(c.text), c.expected) << c.text;
}

TEST(BreakOpportunities, HyphenBeforeDigits) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"abc-123", "4 7!"},       // gained after the hyphen
      {"abc\u2010123", "6 9!"},
      {"abc--123", "8!"},          // the second hyphen follows no alphanumeric character
      {"abc-def", "4 7!"},         // the plain hyphen break of the line-break rules
      {"-123", "4!"},              // nothing before the hyphen
      {"\u00e9-1", "3 4!"},        // any alphabetic character before the hyphen
  };
  for (const auto& c : cases) EXPECT_EQ(opportunities(c.text), c.expected) << c.text;
}

// The root line-break iterator's own breaks, written as the breaker writes
// them (the end always there and mandatory).
std::vector<LineBreakOpportunity> iterator_breaks(icu::BreakIterator& iterator, std::string_view text) {
  std::vector<LineBreakOpportunity> found;
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  iterator.setText(utext, status);
  EXPECT_TRUE(U_SUCCESS(status));
  iterator.first();
  for (int32_t at = iterator.next(); at != icu::BreakIterator::DONE; at = iterator.next()) {
    const int32_t rule = iterator.getRuleStatus();
    found.push_back({static_cast<uint32_t>(at), rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT});
  }
  iterator.setText(icu::UnicodeString());
  utext_close(utext);
  if (found.empty() || found.back().offset != text.size()) found.push_back({static_cast<uint32_t>(text.size()), true});
  found.back().mandatory = true;
  return found;
}

// The breaker answers plain ASCII text without the iterator: short texts
// over letters, a digit, spaces and punctuation (what it answers itself and
// what it hands over), and a table of longer ones, get exactly the
// iterator's breaks.
TEST(LineBreaker, SameBreaksAsTheIterator) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  ASSERT_TRUE(U_SUCCESS(status));
  LineBreaker breaker;
  std::string text;
  size_t checked = 0;
  bool differed = false;  // the first difference is reported, not every one after it
  auto check = [&](std::string_view t) {
    if (differed) return;
    ++checked;
    const auto found = breaker.breaks(t);
    const auto expected = iterator_breaks(*iterator, t);
    EXPECT_EQ(found, expected) << "[" << t << "]";
    differed = found != expected;
  };
  // Every text of 1 to `longest` characters over `alphabet`, odometer-wise.
  auto every_text = [&](std::string_view alphabet, size_t longest) {
    for (size_t length = 1; length <= longest; ++length) {
      std::vector<size_t> digit(length, 0);
      for (;;) {
        text.clear();
        for (size_t d : digit) text += alphabet[d];
        check(text);
        size_t k = 0;
        while (k < length && ++digit[k] == alphabet.size()) digit[k++] = 0;
        if (k == length) break;
      }
    }
  };
  every_text("aZ5 .,:;?!)(-'\"/", 4);  // with characters the breaker hands over
  every_text("ab5 .,-()", 5);          // mostly plain text
  EXPECT_GT(checked, 130000u);
  const char* longer[] = {
      "The quick brown fox jumps over 13 lazy dogs.",
      "Part 1: Scaling Up",
      "e.g. this, that; and more?! Yes.",
      "  leading and trailing spaces   ",
      "a .b",
      "3.14 is pi, 2,5 is not",
      "Done) then (more) text",
      "well-known x-ray 10-20",
      "it's \"quoted\" text",
      "tab\there and\nline feed",
      "a\r\nb",
      "A1B2C3 D4E5F6 7890",
      "end.",
      "..., ...",
      "e.g. i.e. a.5 5.a 1,000.25 a,b a:b a;b",
      "(see above) and (1) (a (b)) ( x",
      "well-known co-op x-5 5-x a--b -a a- b",
  };
  for (const char* t : longer) check(t);
}

TEST(BreakOpportunities, FilterOnItsOwn) {
  EXPECT_TRUE(break_allowed_after("a(", 0));
  EXPECT_TRUE(break_allowed_after("a(", 2));
  EXPECT_FALSE(break_allowed_after("(a", 1));
  EXPECT_FALSE(break_allowed_after("a!", 1));
  EXPECT_FALSE(break_allowed_after("a\u30c3", 1));   // small katakana tsu
  EXPECT_TRUE(break_allowed_after("a\u3063", 1));    // small hiragana tsu is not listed
  EXPECT_FALSE(break_allowed_after("\uff08a", 3));  // fullwidth opening parenthesis
}

}  // namespace
}  // namespace vmq::text

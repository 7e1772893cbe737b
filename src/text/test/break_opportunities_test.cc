#include <gtest/gtest.h>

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

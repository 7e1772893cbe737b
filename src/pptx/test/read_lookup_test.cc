/*
 * Holds the quick lookups and number readers against slower references and expects the same answer
 * for names, children, attributes and numbers. The references are the general XML queries,
 * std::from_chars and parse_finite_number. A change to either side of a pair therefore has to keep
 * both in step.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// The inline lookups must answer exactly as the general queries do.
TEST(ReadLookup, LocalNamesMatchTheGeneralQuery) {
  // The names cover the places where a split at the colon can go astray: two colons, a colon at
  // the start or the end, an empty name, and names that merely contain the one sought.
  const char* names[] = {"sp", "p:sp", "a:p:sp", ":sp", "p:", "", "xsp", "p:xsp", "cxnSp", "p:cxnSp", "a:cxnSpx"};
  const char* locals[] = {"sp", "cxnSp", "p"};
  for (const char* name : names) {
    EXPECT_EQ(local_part(name), local_name(name)) << name;
    for (const char* local : locals)
      EXPECT_EQ(has_local_name(name, local), local_name(name) == local) << name << " " << local;
  }
}

// The attribute n numbers the element, so a test can tell which of several same-named children was
// found.
XmlElement named(std::string name, std::string_view n) {
  XmlElement element(std::move(name));
  element.attributes.set("n", std::string(n));
  return element;
}

TEST(ReadLookup, ChildrenAndAttributesMatchTheGeneralQueries) {
  XmlElement root("a:pPr");
  // Each attribute has its own name as its value, so a hit on the wrong one shows.
  for (const char* name : {"algn", "b:algn", "lvl", "xmlns:a"}) root.attributes.set(name, name);
  root.children.emplace_back(std::string("text"));
  root.children.emplace_back(named("a:lnSpc", "1"));
  root.children.emplace_back(named("b:buFont", "2"));
  root.children.emplace_back(named("a:buFont", "3"));
  root.children.emplace_back(named("a:lnSpc", "4"));
  root.children.emplace_back(named("x:a:defRPr", "5"));
  root.children.emplace_back(named("a:defRPrx", "6"));
  constexpr std::array<std::string_view, 4> locals = {"buFont", "lnSpc", "defRPr", "tabLst"};
  // Results come back in the order of locals, not in document order, with null for a name that has
  // no child.
  const auto found = children_named(root, locals);
  for (size_t i = 0; i < locals.size(); ++i) {
    EXPECT_EQ(found[i], find_child(root, locals[i])) << locals[i];
    EXPECT_EQ(child_named(root, locals[i]), find_child(root, locals[i])) << locals[i];
  }
  ASSERT_NE(found[0], nullptr);
  // b:buFont stands before a:buFont and prefixes do not count for children, so number 2 is the
  // match.
  EXPECT_EQ(*attribute_named(*found[0], "n"), "2");
  EXPECT_EQ(found[3], nullptr);
  // Attributes, unlike children, are looked up by full name: "a:algn" is not present although
  // "algn" and "b:algn" are.
  for (const char* name : {"algn", "b:algn", "lvl", "xmlns:a", "alg", "algnx", "a:algn"})
    EXPECT_EQ(attribute_named(root, name), get_attribute(root, name)) << name;
}

// Integer texts skip the general parse; their values must be the same,
// sign of zero included.
TEST(ReadLookup, IntegerNumberTextEqualsTheGeneralParse) {
  // Fifteen digits always fit a double exactly. The longer entries lie above 2^53, where rounding
  // has to agree with the general parse.
  const char* valid[] = {"0",  "-0", "7", "-7", "007", "+12700", "999999999999999", "-999999999999999",
                         "9999999999999999", "-12345678901234567890", "1.", "1e2", "-0.0"};
  for (const char* text : valid) {
    std::string_view body = text;
    // std::from_chars does not accept a leading plus sign.
    if (body.starts_with('+')) body.remove_prefix(1);
    double expected = 0;
    std::from_chars(body.data(), body.data() + body.size(), expected);
    const std::optional<double> got = parse_number_text(text);
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, expected) << text;
    // Needed besides the comparison above because -0.0 == 0.0 is true.
    EXPECT_EQ(std::signbit(*got), std::signbit(expected)) << text;
  }
  for (const char* text : {"", "-", "+", "--1", "+-1", "++1", "1-", "1 ", "1a"}) EXPECT_FALSE(parse_number_text(text)) << text;
}

// The inline number read must give what the general one gives, value, sign
// of zero and refusals alike, for integer text and for everything it hands on.
TEST(ReadLookup, InlineFiniteNumberEqualsTheGeneralRead) {
  // Fifteen and sixteen digits sit side by side to try both sides of a length boundary, next to
  // fractions, exponents, overflow, underflow and malformed text.
  const char* texts[] = {"0",    "-0",   "7",    "-7",   "007",  "+12", "999999999999999", "-999999999999999",
                         "1000000000000000", "-1000000000000000", "1.5", "-.5", "1e3", "1e400", "-1e400",
                         "1e-400", "inf",   "nan",  "",     "-",    "+",  "--1", "+-1", "1-", " 1", "1 ", "1a",
                         "\xd9\xa1"};
  for (const char* text : texts) {
    const std::optional<double> general = parse_finite_number(text);
    double inline_read = 12345;  // a refusal must leave it as it was
    ASSERT_EQ(parse_finite_number_inline(text, inline_read), general.has_value()) << text;
    if (!general) {
      EXPECT_EQ(inline_read, 12345) << text;
      continue;
    }
    EXPECT_EQ(inline_read, *general) << text;
    EXPECT_EQ(std::signbit(inline_read), std::signbit(*general)) << text;
  }
}

}  // namespace
}  // namespace vmq::pptx::read

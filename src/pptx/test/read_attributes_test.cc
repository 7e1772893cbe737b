/*
 * Checks how attribute text turns into numbers, percentages, booleans, colours and points, and
 * above all which texts are refused. Most tests are tables of raw text with the expected value,
 * where an empty optional means refusal. The text goes straight to a parser, or into a
 * one-attribute element for an attribute reader; one table sends the same text through both, so
 * the two must agree. Refusal is silent: a bad value gives no result, not a clamped or partial
 * one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/attr/numeric_attributes.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using testing::xml;

XmlElement with_value(std::string_view name, std::string_view value) {
  XmlElement element("a:x");
  element.attributes.set(name, std::string(value));
  return element;
}

// The bound is inclusive on both sides: 1000000000000000 passes and one more is refused. One
// leading sign is allowed, but spaces, fractions and exponents are not.
TEST(ReadAttributes, I64AttributeAcceptsIntegerTextWithinTenToTheFifteen) {
  struct Case {
    std::string text;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"12700", 12700},
      {"+12700", 12700},
      {"-0", 0},
      {" 12700", std::nullopt},
      {"1.5e3", std::nullopt},
      {"1000000000000001", std::nullopt},
      {"1000000000000000", 1000000000000000},
      {"-1000000000000000", -1000000000000000},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) {
    // Held in a variable because this reader takes a pointer, and the address of a temporary
    // cannot be taken.
    XmlElement element = with_value("x", c.text);
    EXPECT_EQ(read_i64_attribute(&element, "x"), c.expected) << c.text;
  }
  // A null element reads as a missing value, so callers may pass on a failed lookup unchecked.
  EXPECT_EQ(read_i64_attribute(nullptr, "x"), std::nullopt);
}

// parse_i64_text has no ten-to-the-fifteen bound and takes the full signed range;
// 9223372036854775808, one past the top, is refused and does not wrap. Leading zeros do not count
// towards the size, so a long text can still hold a small value such as -12.
TEST(ReadAttributes, IntegerTextAtTheSixtyFourBitEdges) {
  struct Case {
    const char* text;
    std::optional<int64_t> i64;
    std::optional<uint32_t> u32;
  };
  const Case cases[] = {
      {"9223372036854775807", INT64_MAX, std::nullopt},
      {"-9223372036854775808", INT64_MIN, std::nullopt},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"9999999999999999999", std::nullopt, std::nullopt},
      {"18446744073709551615", std::nullopt, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"-00000000000000000000012", -12, std::nullopt},  // long texts take the checked path
      {"+0000000000000000000004294967295", 4294967295, 4294967295u},
      {"4294967296", 4294967296, std::nullopt},
      {"0000000000000000004a", std::nullopt, std::nullopt},
      {"12\xd9\xa1", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_i64_text(c.text), c.i64) << c.text;
    EXPECT_EQ(parse_u32_text(c.text), c.u32) << c.text;
  }
}

// Texts on either side of the lengths a quick integer read takes (15 digits
// for bounded lengths, 9 for unsigned 32-bit values) read by the same rules.
TEST(ReadAttributes, IntegerTextsAroundTheQuickLengthsReadAlike) {
  struct Case {
    const char* text;
    std::optional<int64_t> bounded;
    std::optional<uint32_t> u32;
  };
  // Fifteen digits stay below the bound of ten to the fifteenth, and nine digits stay below
  // 4294967295, so texts that short cannot go over. The characters / and : sit just beside 0 and 9
  // in ASCII, so those rows catch a digit test that is off by one.
  const Case cases[] = {
      {"999999999999999", 999999999999999, std::nullopt},
      {"-999999999999999", -999999999999999, std::nullopt},
      {"+999999999999999", 999999999999999, std::nullopt},
      {"000000000000000", 0, 0u},
      {"0000000000000001", 1, 1u},
      {"-0000000000000001", -1, std::nullopt},
      {"999999999", 999999999, 999999999u},
      {"+999999999", 999999999, 999999999u},
      {"0999999999", 999999999, 999999999u},
      {"4294967295", 4294967295, 4294967295u},
      {"-999999999", -999999999, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {"-+1", std::nullopt, std::nullopt},
      {"12 ", std::nullopt, std::nullopt},
      {"1/2", std::nullopt, std::nullopt},
      {"1:2", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_bounded_i64_text(c.text), c.bounded) << c.text;
    EXPECT_EQ(parse_u32_text(c.text), c.u32) << c.text;
    XmlElement element = with_value("v", c.text);
    EXPECT_EQ(read_i64_attribute(&element, "v"), c.bounded) << c.text;
    EXPECT_EQ(read_u32_attribute(element, "v"), c.u32) << c.text;
  }
}

TEST(ReadAttributes, EdgeAttributeIsSigned32Bit) {
  EXPECT_EQ(read_i32_edge_attribute(with_value("l", "-25000"), "l"), -25000);
  EXPECT_EQ(read_i32_edge_attribute(with_value("l", "2147483648"), "l"), std::nullopt);
  EXPECT_EQ(read_i32_edge_attribute(with_value("l", "-2147483648"), "l"), INT32_MIN);
  EXPECT_EQ(read_i32_edge_attribute(with_value("l", ""), "l"), std::nullopt);
}

// A plain number counts in 100000ths, so 75000 gives 0.75 and 1000000 gives the upper limit of
// 10.0; with a percent sign 50 gives 0.5. Outer spaces are ignored, but one before the sign is
// refused.
TEST(ReadAttributes, PercentageValue) {
  struct Case {
    std::string text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"50%", 0.5},          {" 75000 ", 0.75},      {"1000000", 10.0},   {"1000001", std::nullopt},
      {"-1", std::nullopt},  {"-10%", std::nullopt}, {"50 %", std::nullopt}, {"1e5", 1.0},
      {"inf", std::nullopt}, {"nan", std::nullopt},  {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_percentage_value(with_value("val", c.text)), c.expected) << c.text;
}

// Values come in order of attribute name, not of the document: r:dm sorts before r:id, so rId2 is
// first. The unprefixed rid is left out.
TEST(ReadAttributes, RelationshipValuesFollowNameOrder) {
  XmlElement element = xml(R"(<dgm:relIds xmlns:dgm="d" r:id="rId1" r:dm="rId2" rid="x"/>)");
  EXPECT_EQ(collect_relationship_attribute_values(element), (std::vector<std::string>{"rId2", "rId1"}));
}

TEST(ReadAttributes, BooleanRule) {
  for (std::string_view on : {"true", "on", "1"}) EXPECT_TRUE(is_on_value(on)) << on;
  for (std::string_view off : {"True", "yes", "false", "0", ""}) EXPECT_FALSE(is_on_value(off)) << off;
}

// Stricter than strtod, which would take hex and leading spaces. 1e400 is beyond the range of a
// double, so it is not finite.
TEST(ReadAttributes, NumberText) {
  EXPECT_EQ(parse_number_text("+1.5"), 1.5);
  EXPECT_EQ(parse_number_text(".5"), 0.5);
  EXPECT_EQ(parse_number_text("1e3"), 1000.0);
  EXPECT_FALSE(parse_finite_number("1e400"));
  EXPECT_FALSE(parse_finite_number("inf"));
  EXPECT_FALSE(parse_number_text("0x10"));
  EXPECT_FALSE(parse_number_text(" 1"));
  EXPECT_FALSE(parse_number_text("1 "));
}

TEST(ReadNumericAttributes, PositiveIntAttribute) {
  struct Case {
    std::string text;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {{"0", std::nullopt},  {"-5", std::nullopt}, {" 5", std::nullopt},
                        {"5.0", std::nullopt}, {"1000000000000001", std::nullopt}, {"+9144000", 9144000}};
  for (const Case& c : cases) {
    XmlElement element = with_value("cx", c.text);
    EXPECT_EQ(read_positive_int_attribute(&element, "cx"), c.expected) << c.text;
  }
}

// Coordinates are divided by the path size: 1e3 / 1000 gives 1.0 and 50 / 100 gives 0.5. One bad
// point or a child of another name refuses the whole list, as does a width of 0, which could not
// be a divisor.
TEST(ReadNumericAttributes, PathPointsSucceedAsAWhole) {
  XmlElement ok = xml(R"(<a:lnTo><a:pt x="1e3" y="50"/></a:lnTo>)");
  auto points = collect_path_points(ok, 1000, 100);
  ASSERT_TRUE(points);
  ASSERT_EQ(points->size(), 1u);
  EXPECT_EQ((*points)[0].x, 1.0);
  EXPECT_EQ((*points)[0].y, 0.5);
  for (std::string_view bad : {R"(<a:lnTo><a:pt x="inf" y="1"/></a:lnTo>)", R"(<a:lnTo><a:pt x="" y="1"/></a:lnTo>)",
                               R"(<a:lnTo><a:other/><a:pt x="1" y="1"/></a:lnTo>)"}) {
    EXPECT_FALSE(collect_path_points(xml(bad), 10, 10)) << bad;
  }
  EXPECT_FALSE(collect_path_points(ok, 0, 10));
}

// Twelve valid stops give ten colours, so a longer list is cut and not refused. A stop without a
// colour does refuse the list, even after a good one.
TEST(ReadNumericAttributes, GradientStopColorsStopAtTenAndFailAsAWhole) {
  std::string list = "<c:gsLst xmlns:c=\"c\">";
  for (int i = 0; i < 12; ++i) list += R"(<a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs>)";
  list += "</c:gsLst>";
  XmlElement twelve = xml(list);
  auto colors = read_gradient_stop_colors(&twelve, nullptr);
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->size(), 10u);
  EXPECT_EQ(colors->front(), "#FF0000");
  XmlElement bad = xml(R"(<a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="1"/></a:gsLst>)");
  EXPECT_FALSE(read_gradient_stop_colors(&bad, nullptr));
}

}  // namespace
}  // namespace vmq::pptx::read

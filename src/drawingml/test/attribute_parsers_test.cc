#include "drawingml/attributes/attribute_parsers.h"
#include "drawingml/attributes/small_constructors.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmq::drawingml {
namespace {

TEST(AttributeParsers, Unsigned32) {
  struct Case {
    std::optional<std::string_view> text;
    std::optional<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {" 42 ", 42u},          {"\xC2\xA0" "42\xE3\x80\x80", 42u},
      {"+42", std::nullopt},  {"-1", std::nullopt},
      {"4.0", std::nullopt},  {"", std::nullopt},
      {"  \t", std::nullopt}, {"4294967295", 4294967295u},
      {"4294967296", std::nullopt}, {"007", 7u},
      {"99999999999999999999999", std::nullopt}, {std::nullopt, std::nullopt},
      {"4 2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_attr_u32(c.text), c.expected) << c.text.value_or("(none)");
  }
}

TEST(AttributeParsers, Float64) {
  struct Case {
    std::optional<std::string_view> text;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {" 1.5 ", 1.5},          {"0x1F", 31.0},           {"0X+ff", 255.0},
      {"0b101", 5.0},          {"0o17", 15.0},           {"0x", std::nullopt},
      {"0x-1", std::nullopt},  {"0b2", std::nullopt},    {"0x+", std::nullopt},
      {"1e3", 1000.0},         {"inf", std::nullopt},    {"NaN", std::nullopt},
      {"-Infinity", std::nullopt}, {"1e400", std::nullopt}, {"7", 7.0},
      {".", std::nullopt},     {"+", std::nullopt},      {".5", 0.5},
      {"5.", 5.0},             {"-2.5E-1", -0.25},       {"1e", std::nullopt},
      {"1e-400", 0.0},         {"0.5x", std::nullopt},   {std::nullopt, std::nullopt},
      {"0xFFFFFFFFFFFFFFFF", 18446744073709551615.0},
      {"0x10000000000000000", std::nullopt},             {"00", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_attr_f64(c.text), c.expected) << c.text.value_or("(none)");
  }
}

// Unicode white space goes from both ends, ASCII or not and in any mix;
// other bytes above ASCII stay and spoil the number.
TEST(AttributeParsers, TrimsEveryUnicodeSpaceAndNothingElse) {
  struct Case {
    std::string_view text;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {"\xE2\x80\x80 1.5\t\xC2\x85", 1.5},
      {"\xE1\x9A\x80" "2", 2.0},
      {"3\xE2\x81\x9F", 3.0},
      {"\xE2\x80\xAF\xE2\x80\xA8" "4\xE2\x80\xA9\r\n", 4.0},
      {"\xE3\x80\x80\xC2\xA0" "5\xE2\x80\x8A", 5.0},
      {"\xC3\xA9" "6", std::nullopt},
      {"7\xC2\xA1", std::nullopt},
      {"8\xE2\x80\x8B", std::nullopt},
      {"\xE2\x80", std::nullopt},
      {"9\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_attr_f64(c.text), c.expected) << c.text;
  }
}

TEST(SmallConstructors, BareFillAndShadowAlignment) {
  const ShapeFill none = fill_with_type("none");
  EXPECT_EQ(none.type, "none");
  EXPECT_FALSE(none.color);
  EXPECT_FALSE(none.gradient);
  EXPECT_EQ(default_shadow_alignment(), "b");
}

}  // namespace
}  // namespace vmq::drawingml

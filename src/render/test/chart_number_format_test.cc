/*
 * Turns numbers into text by spreadsheet-style format codes and compares the exact strings. A
 * table covers the code syntax, and separate tests cover very large values, the limit on leading
 * zeros, digit grouping and the plain form used without a code. A refused code or value gives no
 * text at all, which callers must keep apart from an empty string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "render/chart/number_format.h"

namespace vmq::render::chart {
namespace {

struct FormatCase {
  const char* code;
  double value;
  // nullopt means the formatter refuses; "" means it accepts and writes nothing, as "#" does for
  // 0.
  std::optional<std::string> text;
};

TEST(ChartNumberFormat, CodeTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A few rows need care. 1.005 gives "1.00" because the nearest double lies just below it, while
  // 2.25 is exact and its half rounds up to "2.3". A second section writes its own sign, so
  // "0.00;(0.00)" shows no minus, and a value that rounds to zero loses its minus under "0".
  // Decimals stop at nine however many places the code asks for.
  const FormatCase cases[] = {
      {"General", 1234.5678, "1235"},
      {"general", 3.14159, "3.1"},
      {"GENERAL", 7.004, "7"},
      {"General", -0.04, "-0.0"},
      {"0.00", 1.005, "1.00"},
      {"0.0", 2.25, "2.3"},
      {"0.00", -1.234, "-1.23"},
      {"0.00;(0.00)", -1.234, "(1.23)"},
      {"0;0;-", 0, "-"},
      {"0;0", 0, "0"},
      {"0;", -5, ""},
      {"0", -0.4, "0"},
      {"#,##0", 1234567.891, "1,234,568"},
      {"0,000", 12, "0,012"},
      {"000", 7, "007"},
      {"#.##", 0.5, ".5"},
      {"#.##", 2, "2."},
      {"#", 0, ""},
      {"0.0?", 1.5, "1.5 "},
      {"0.000000000000", 1.23456789012, "1.234567890"},
      {"0%", 0.256, "26%"},
      {"0.0%", -0.0004, "0.0%"},
      {"[Red]0.0", 2.25, "2.3"},
      {"[Color10]0", 5, "5"},
      {"[$€-407]#,##0.00", 1234.5, "€1,234.50"},
      {"[>100]0", 5, std::nullopt},
      {"[h]:mm", 1, std::nullopt},
      {"#,##0\\k", 1500, "1,500k"},
      {"0.00E+00", 12345, std::nullopt},
      {"d/m/yyyy", 45000, std::nullopt},
      {"N/A", 5, "N/A"},
      {"", 5, std::nullopt},
      {"0.0", nan, std::nullopt},
      // Data labels of 1234.56.
      {"0.00", 1234.56, "1234.56"},
      {"#,##0", 1234.56, "1,235"},
      {"0%", 1234.56, "123456%"},
      {"[Red]0.0", 1234.56, "1234.6"},
      {"[$€-407]#,##0.00", 1234.56, "€1,234.56"},
      {"General", 1234.56, "1235"},
      // Letters inside quotes or escaped are literal text.
      {"0\" units\"", 5, "5 units"},
      {"0\\d", 5, "5d"},
      {"0 days", 5, std::nullopt},
      {"\"a;b\"0", 1, "a;b1"},
      {"0\\;0", 1, "01;"},  // placeholders on both sides of the escaped ";"
      {"[$USD-409] 0", 3, "USD 3"},
      {"0[", 1, std::nullopt},
      // Values whose scaled magnitude is not finite have no text.
      {"0.000000000", 1e300, std::nullopt},
      {"%", 1e307, ""},  // literal only: no number at all
      {"0%", 1e307, std::nullopt},
  };
  // Percent codes multiply by 100 first: 0.256 becomes 25.6 and then "26%", and 1e307 overflows to
  // infinity and is refused.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(format_number_code(c.value, c.code), c.text) << c.code << " of " << c.value;
  }
}

TEST(ChartNumberFormat, HugeValuesAreWrittenWhole) {
  // Every digit of the double's exact value, no exponent.
  const std::optional<std::string> text = format_number_code(1e300, "0");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 301u);
  // 1e300 has no exact double; the digits after the zeros belong to the nearest one.
  EXPECT_EQ(text->substr(0, 19), "1000000000000000052");
}

TEST(ChartNumberFormat, ManyLeadingZerosGiveNoText) {
  EXPECT_EQ(format_number_code(1, std::string(65535, '0'))->size(), 65535u);
  EXPECT_EQ(format_number_code(1, std::string(65536, '0')), std::nullopt);
}

TEST(ChartNumberFormat, GroupingAndPlainNumbers) {
  EXPECT_EQ(group_thousands("1234567.891"), "1,234,567.891");
  EXPECT_EQ(group_thousands("123"), "123");
  // Groups are counted from the right of the whole part, so leading zeros count as digits.
  EXPECT_EQ(group_thousands("0012"), "0,012");
  // Size matters as well as the fraction: 150.25 drops its decimals while 2.5 keeps one.
  EXPECT_EQ(plain_number_text(150.25), "150");
  // The fraction part decides, as tick labels are drawn: 0.999 keeps a decimal.
  EXPECT_EQ(plain_number_text(0.999), "1.0");
  EXPECT_EQ(plain_number_text(2.5), "2.5");
}

}  // namespace
}  // namespace vmq::render::chart

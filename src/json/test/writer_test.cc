// The compact writer: float forms, string escapes, token placement, and the
// byte-budgeted sink charging exactly the compact length.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "json/describe.h"
#include "json/test/example_records.h"
#include "json/value.h"
#include "json/writer.h"

namespace vmq::json {
namespace {

struct FloatCase {
  double value;
  std::string text;
  friend void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.text; }
};

class FloatForm : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatForm, ShortestRoundTripLayout) {
  EXPECT_EQ(format_f64(GetParam().value), GetParam().text);
  if (std::isfinite(GetParam().value)) {
    auto back = from_text<double>(GetParam().text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(std::signbit(*back), std::signbit(GetParam().value));
    EXPECT_EQ(*back, GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatForm,
    ::testing::Values(FloatCase{1, "1.0"}, FloatCase{0.1, "0.1"}, FloatCase{1234.5, "1234.5"},
                      FloatCase{1e15, "1000000000000000.0"}, FloatCase{1e16, "1e16"}, FloatCase{0.00001, "0.00001"},
                      FloatCase{0.000001, "1e-6"}, FloatCase{1.5e-7, "1.5e-7"}, FloatCase{-2.5e300, "-2.5e300"},
                      FloatCase{100, "100.0"}, FloatCase{-7, "-7.0"}, FloatCase{2540000, "2540000.0"},
                      FloatCase{999999999999999.0, "999999999999999.0"}, FloatCase{4.5e15, "4500000000000000.0"}, FloatCase{1.2345678901234568e20, "1.2345678901234568e20"},
                      FloatCase{0.001, "0.001"}, FloatCase{0.0, "0.0"}, FloatCase{-0.0, "-0.0"},
                      FloatCase{-1.5, "-1.5"}, FloatCase{123456789012345.6, "123456789012345.6"},
                      FloatCase{0.000123, "0.000123"}, FloatCase{5e-324, "5e-324"},
                      FloatCase{1.7976931348623157e308, "1.7976931348623157e308"},
                      FloatCase{0.30000000000000004, "0.30000000000000004"},
                      FloatCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                      FloatCase{std::numeric_limits<double>::infinity(), "null"},
                      FloatCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(StringEscapes, OnlyQuotesBackslashesAndControls) {
  EXPECT_EQ(to_json(std::string("\t\n\x01/\xc3\xa9\x7f")), "\"\\t\\n\\u0001/\xc3\xa9\x7f\"");
  EXPECT_EQ(to_json(std::string("a\"b\\c\b\f\r\x1b")), "\"a\\\"b\\\\c\\b\\f\\r\\u001b\"");
  EXPECT_EQ(to_json(std::string("\0x", 2)), "\"\\u0000x\"");
  EXPECT_EQ(to_json(std::string()), "\"\"");
}

TEST(Writer, PlacesCommasAndColons) {
  std::string out;
  Writer w(out);
  w.begin_object();
  w.key("a");
  w.u64(1);
  w.key("b");
  w.begin_array();
  w.string("x");
  w.null();
  w.begin_object();
  w.end_object();
  w.i64(-5);
  w.end_array();
  w.key("c");
  w.boolean(false);
  w.end_object();
  EXPECT_EQ(out, R"({"a":1,"b":["x",null,{},-5],"c":false})");
}

// Counts the pieces a sink receives.
class RecordingSink final : public ByteSink {
 public:
  bool write(std::string_view piece) override {
    pieces.emplace_back(piece);
    return true;
  }
  std::vector<std::string> pieces;
};

TEST(Writer, StringPiecesAreRunsAndEscapes) {
  RecordingSink sink;
  Writer w(sink);
  w.string("ab\ncd\x01");
  EXPECT_EQ(sink.pieces, (std::vector<std::string>{"\"", "ab", "\\n", "cd", "\\u0001", "\""}));
}

example::Slide sample_slide() {
  auto slide = from_text<example::Slide>(
      R"({"partPath":"ppt/slides/slide1.xml","colorMap":{"bg1":"lt1"},"shapes":[{"kind":"box","id":2,"name":"T\n","description":null,"crop":[1,2,3,4],"adjust":[0.5,1e-7]}],)"
      R"("guides":{"a":-1},"bulletSize":{"type":"points","value":12},"rows":[["x"],{"texts":[],"height":3}],"extension":{"k":[1,2.5,"s"]},"hex":"0a"})");
  return *slide;
}

TEST(BudgetedWriter, ChargesExactlyTheCompactLength) {
  example::Slide slide = sample_slide();
  const std::string compact = to_json(slide);
  for (uint64_t budget : {uint64_t{0}, uint64_t{1}, uint64_t{compact.size() / 2}, uint64_t{compact.size() - 1}}) {
    BudgetedWriter sink(budget);
    auto error = write_budgeted(sink, slide);
    ASSERT_TRUE(error.has_value()) << budget;
    EXPECT_EQ(error->text(), "over budget");
  }
  BudgetedWriter exact(compact.size());
  EXPECT_FALSE(write_budgeted(exact, slide).has_value());
  EXPECT_EQ(exact.remaining(), 0u);
  // One budget covers several records.
  BudgetedWriter shared(compact.size() * 2 + 5);
  EXPECT_FALSE(write_budgeted(shared, slide).has_value());
  EXPECT_FALSE(write_budgeted(shared, slide).has_value());
  EXPECT_EQ(shared.remaining(), 5u);
  EXPECT_TRUE(write_budgeted(shared, slide).has_value());
}

// Every object of a value, at every depth, with its members in ascending
// key order (equal keys keep their order).
void sort_members(Value& value) {
  if (value.is_array()) {
    for (Value& item : value.as_array()) sort_members(item);
  } else if (value.is_object()) {
    Object& members = value.as_object();
    for (Member& member : members) sort_members(member.second);
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.first < b.first; });
  }
}

// Records that give their fields in key order to a sorting writer, records
// it has to reorder (flattened members, tags), maps and buffered values:
// all come out as the plain text with every object sorted.
TEST(SortedKeysWriter, WritesThePlainTextWithEveryObjectSorted) {
  const example::Slide slide = sample_slide();
  auto expected = from_bytes<Value>(to_json(slide));
  ASSERT_TRUE(expected.ok());
  sort_members(*expected);
  std::string sorted;
  {
    Writer w(sorted, Writer::SortedKeys{});
    ASSERT_TRUE(Codec<example::Slide>::write(w, slide));
  }
  EXPECT_EQ(sorted, to_json(*expected));
  EXPECT_NE(sorted, to_json(slide));
}

TEST(BudgetedWriter, RefusedPieceIsNotCounted) {
  BudgetedWriter sink(5);
  EXPECT_TRUE(sink.write("abc"));
  EXPECT_FALSE(sink.write("abc"));
  EXPECT_EQ(sink.remaining(), 2u);
  EXPECT_TRUE(sink.write(""));
  EXPECT_TRUE(sink.write("ab"));
  EXPECT_EQ(sink.remaining(), 0u);
  EXPECT_FALSE(sink.write("x"));

  BudgetedWriter strings(4);
  EXPECT_FALSE(strings.write_escaped_str("abcdef"));  // the quote fits, the run does not
  EXPECT_EQ(strings.remaining(), 3u);
  BudgetedWriter escaped(8);
  EXPECT_TRUE(escaped.write_escaped_str("\x01"));  // quote, six-byte escape, quote
  EXPECT_EQ(escaped.remaining(), 0u);
}

TEST(Writer, StopsAtTheFirstRefusal) {
  BudgetedWriter sink(3);
  Writer w(sink);
  EXPECT_TRUE(w.begin_array());
  EXPECT_TRUE(w.u64(1));
  EXPECT_FALSE(w.u64(22));  // ",": fits; "22": refused
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.end_array());
  EXPECT_EQ(sink.remaining(), 0u);
}

}  // namespace
}  // namespace vmq::json

namespace vmq::json {
namespace {

// A repeatable xorshift sequence for the generated cases.
struct XorShift {
  uint64_t state;
  uint64_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

// Significant digits and decimal exponent of a float text in any layout.
std::pair<std::string, int> digits_of(const std::string& text) {
  std::string digits;
  int point = -1, exponent = 0;
  size_t i = 0;
  if (text[i] == '-') ++i;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = static_cast<int>(digits.size());
    } else {
      digits.push_back(text[i]);
    }
  }
  if (i < text.size()) exponent = std::stoi(text.substr(i + 1));
  if (point < 0) point = static_cast<int>(digits.size());
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return {"0", 0};
  int e = point - 1 - static_cast<int>(lead) + exponent;
  digits = digits.substr(lead);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, e};
}

TEST(FloatForm, MatchesTheShortestDigitsOfToChars) {
  XorShift next{0x9E3779B97F4A7C15ULL};
  for (int i = 0; i < 200000; ++i) {
    double v;
    if (i % 2) {
      uint64_t bits = next();
      std::memcpy(&v, &bits, 8);
      if (!std::isfinite(v)) continue;
    } else {
      // Short decimals, the common model numbers.
      static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
      v = static_cast<double>(next() % 100000000) / kPow10[next() % 9];
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string reference(buf, r.ptr);
    ASSERT_EQ(digits_of(format_f64(v)), digits_of(reference)) << reference << " " << format_f64(v);
  }
}

// The whole text, not only its digits: the shortest digits of to_chars laid
// out plainly for decimal exponents -5 to 15 (".0" when whole), else as
// d.ddde-x. Values are drawn where the fixed-point fast paths work: short
// decimals at every scale, near powers of ten, either sign.
std::string reference_layout(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  auto [digits, exponent] = digits_of(std::string(buf, r.ptr));
  std::string out = std::signbit(v) ? "-" : "";
  const int len = static_cast<int>(digits.size());
  if (exponent < -5 || exponent > 15) {
    out += digits.substr(0, 1);
    if (len > 1) out += "." + digits.substr(1);
    return out + "e" + std::to_string(exponent);
  }
  if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
  if (exponent >= len - 1) return out + digits + std::string(exponent + 1 - len, '0') + ".0";
  return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

TEST(FloatForm, LaysOutLikeTheReference) {
  XorShift next{0x2545F4914F6CDD1DULL};
  static constexpr double kPow10[] = {1,    10,   100,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                      1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
  for (int i = 0; i < 300000; ++i) {
    double v;
    switch (i % 4) {
      case 0: v = static_cast<double>(next() % 100000000) / kPow10[next() % 21]; break;
      case 1: v = static_cast<double>(next() % 1000000000000000ULL) / kPow10[next() % 21]; break;
      case 2: v = std::nextafter(kPow10[next() % 21] / kPow10[next() % 21], (next() & 1) ? 0.0 : 1e300); break;
      default: {
        uint64_t bits = next();
        std::memcpy(&v, &bits, 8);
        if (!std::isfinite(v) || v == 0) continue;
      }
    }
    if (next() & 1) v = -v;
    ASSERT_EQ(format_f64(v), reference_layout(v)) << i;
  }
  for (double v : {1e-5, 0.1, 0.5, 9.5, 99.99, 1e14 + 0.5, 999999999999999.9, 0.00001234, 123456.789e-9}) {
    EXPECT_EQ(format_f64(v), reference_layout(v)) << v;
  }
}

// The fast paths decide whether a short decimal reads back as the value:
// the neighbours of such decimals must not (their text is longer), and
// powers of two, whose lower neighbour is nearer than the upper one, must
// be judged on the nearer side.
TEST(FloatForm, NeighboursOfShortDecimalsAndPowersOfTwoLayOutLikeTheReference) {
  XorShift next{0x853C49E6748FEA9BULL};
  static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::vector<double> values;
  for (int i = 0; i < 100000; ++i) {
    const uint64_t digits = next() % (i % 2 ? 1000000000000000ULL : 100000ULL);
    values.push_back(static_cast<double>(digits) / kPow10[next() % 16]);
  }
  for (int e = -20; e <= 53; ++e) values.push_back(std::ldexp(1.0, e));
  for (double v : values) {
    for (double near : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) {
      if (near == 0) continue;
      ASSERT_EQ(format_f64(near), reference_layout(near)) << near;
    }
  }
}

}  // namespace
}  // namespace vmq::json

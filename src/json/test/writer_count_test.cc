// The counting writer: for the same calls it counts exactly the bytes the
// deferring writer writes, across refills of its window, for pieces larger
// than the window, for Base64 values on both sides of the deferral size and
// for records written through their codecs. The bounding writer counts the
// same but for numbers, each taken at the longest a number's text can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "json/test/example_records.h"
#include "json/writer.h"

namespace vmq::json {
namespace {

void fake_base64(std::string_view bytes, char* out) {
  for (size_t i = 0; i < (bytes.size() + 2) / 3 * 4; ++i) out[i] = 'A';
}

std::string text_of(size_t n, uint32_t seed) {
  static const char* const kPieces[] = {"a", "\"", "\\", "\n", "\x01", "\xc3\xa9", "plain text "};
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s += kPieces[(seed >> 24) % 7];
  }
  return s;
}

// Writes `rounds` records of every token kind; `big` sets how large the
// strings, arrays and Base64 values grow.
const std::vector<double> kNumbers = {0.0, -0.0, 1.0, 0.1, 1e16, 1.5e-7, -2.2250738585072014e-308,
                                     std::numeric_limits<double>::max(), std::nan(""), 12345.678, -7.0};

void write_tokens(Writer& w, int rounds, size_t big) {
  const std::vector<double>& numbers = kNumbers;
  std::vector<std::string> strings = {"", "x", "with \"quotes\"", text_of(big, 3)};
  w.begin_array();
  for (int i = 0; i < rounds; ++i) {
    w.begin_object();
    w.plain_key("id");
    w.u64(static_cast<uint64_t>(i) * 7919);
    w.key("neg\tative");
    w.i64(-static_cast<int64_t>(i) * 104729);
    w.plain_key("f");
    w.f64(numbers[static_cast<size_t>(i) % numbers.size()]);
    w.plain_key("fs");
    w.f64_array(numbers.data(), numbers.size());
    w.plain_key("s");
    w.string(strings[static_cast<size_t>(i) % strings.size()]);
    w.plain_key("ss");
    w.string_array(strings.data(), strings.size());
    w.plain_key("kind");
    w.plain_string("shape");
    w.plain_key("flags");
    w.begin_array();
    w.boolean(i % 2 == 0);
    w.boolean(i % 3 == 0);
    w.null();
    w.end_array();
    w.plain_key("raw");
    w.raw_value(R"({"a":[1,2]})");
    w.plain_key("filled");
    const size_t fill = i % 5 == 0 ? big * 3 : 9;
    w.raw_value_filled(fill, [fill](char* out) {
      for (size_t k = 0; k < fill; ++k) out[k] = '7';
    });
    w.plain_key("media");
    w.base64_string(std::string(i % 4 == 0 ? big + 4096 : static_cast<size_t>(i), 'm'), fake_base64);
    w.end_object();
  }
  w.end_array();
}

TEST(CountingWriter, CountsWhatTheDeferringWriterWrites) {
  struct Case {
    const char* name;
    int rounds;
    size_t big;
  };
  // Within one window, across many refills, and with single pieces several
  // windows long.
  const Case cases[] = {{"one window", 3, 10}, {"many refills", 400, 40}, {"pieces beyond the window", 12, 50000}};
  for (const Case& c : cases) {
    std::string written = "kept ";
    {
      Writer w(written, Writer::Deferred{});
      write_tokens(w, c.rounds, c.big);
      w.finish();
    }
    uint64_t counted = 5;  // the count is added to what the caller holds
    {
      Writer w(counted, Writer::Counted{});
      write_tokens(w, c.rounds, c.big);
      EXPECT_TRUE(w.ok()) << c.name;
    }  // the destructor finishes the count
    EXPECT_EQ(counted, written.size()) << c.name;
  }
}

// The bounding writer counts every number at the longest a number's text
// can be, and everything else as the counting writer does.
TEST(CountingWriter, BoundsEachNumberByTheLongestNumberText) {
  auto slack = [](double v) { return kMostF64Text - format_f64(v).size(); };
  for (int rounds : {1, 300}) {
    uint64_t counted = 0, bounded = 0;
    {
      Writer w(counted, Writer::Counted{});
      write_tokens(w, rounds, 30);
    }
    {
      Writer w(bounded, Writer::Bounded{});
      write_tokens(w, rounds, 30);
    }
    uint64_t expected_slack = 0;
    for (int i = 0; i < rounds; ++i) {
      expected_slack += slack(kNumbers[static_cast<size_t>(i) % kNumbers.size()]);
      for (double v : kNumbers) expected_slack += slack(v);
    }
    EXPECT_EQ(bounded, counted + expected_slack) << rounds;
  }
}

// No number's text is longer than the bound: the extremes of every form and
// a spread of random bit patterns.
TEST(CountingWriter, NoNumberTextExceedsTheBound) {
  std::vector<double> values = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::min(),
                                -std::numeric_limits<double>::denorm_min(), -1.2345678901234567e-5,
                                -1.2345678901234567e-6, -0.00012345678901234567, -123456789012345.67,
                                -1234567890123456.7, -9007199254740993.0, -1.7976931348623157e308,
                                -2.2250738585072014e-308, -4.9406564584124654e-324, -1e15, -1e16, -1e21,
                                -0.1, -1.0 / 3.0, -2.0 / 3.0 * 1e-5};
  uint64_t bits = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 200000; ++i) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  size_t longest = 0;
  for (double v : values) {
    char out[64];
    longest = std::max(longest, append_f64(v, out));
  }
  EXPECT_LE(longest, kMostF64Text);
  EXPECT_EQ(longest, 24u) << "a sign, 17 digits, a point and a five-byte exponent";
}

TEST(CountingWriter, CountsRecordsWrittenThroughTheirCodecs) {
  auto slide = from_text<example::Slide>(
      R"({"partPath":"ppt/slides/slide1.xml","layoutPartPath":null,"flavor":"modern",)"
      R"("shapes":[{"kind":"box","id":2,"name":"T\"itle","description":null,"crop":[1,2,3,4],"adjust":[0.5,1e-9]},)"
      R"({"kind":"group","id":3,"name":"G","description":"d","children":[{"kind":"box","id":4,"name":"x","description":null}]}],)"
      R"("guides":{"b":2,"a":1},"bulletSize":{"value":0.5,"type":"percent"},"hex":"00ff","zoom":1.25})");
  ASSERT_TRUE(slide.ok()) << slide.error().text();
  const std::string one = to_json(*slide);
  for (int copies : {1, 2000}) {
    uint64_t counted = 0;
    Writer w(counted, Writer::Counted{});
    w.begin_array();
    for (int i = 0; i < copies; ++i) ASSERT_TRUE(Codec<example::Slide>::write(w, *slide));
    w.end_array();
    w.finish();
    // "[", the copies with a comma between each two, "]".
    EXPECT_EQ(counted, 2 + one.size() * static_cast<uint64_t>(copies) + static_cast<uint64_t>(copies - 1)) << copies;
  }
}

}  // namespace
}  // namespace vmq::json

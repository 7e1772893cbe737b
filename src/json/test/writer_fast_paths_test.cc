// The staged writer's own digit and escape paths against plain references:
// integers at every digit-count boundary, short strings with a byte that
// needs escaping at every position of every short length, and texts past
// the size from which the staged block is a mapping.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <string>
#include <vector>

#include "json/codec.h"
#include "json/describe.h"
#include "json/writer.h"

namespace vmq::json {
namespace {

template <typename I>
std::string reference_decimal(I v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(StagedIntegers, MatchToCharsAtEveryDigitBoundary) {
  std::vector<uint64_t> unsigned_cases = {0, std::numeric_limits<uint64_t>::max()};
  uint64_t power = 1;
  for (int k = 0; k < 20; ++k) {
    for (uint64_t near : {power - 1, power, power + 1}) unsigned_cases.push_back(near);
    if (k < 19) power *= 10;
  }
  for (uint64_t v : unsigned_cases) {
    EXPECT_EQ(to_json(v), reference_decimal(v)) << v;
    auto positive = static_cast<int64_t>(v & 0x7FFFFFFFFFFFFFFFULL);
    EXPECT_EQ(to_json(positive), reference_decimal(positive)) << positive;
    EXPECT_EQ(to_json(-positive), reference_decimal(-positive)) << -positive;
  }
  EXPECT_EQ(to_json(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(to_json(std::numeric_limits<int64_t>::max()), "9223372036854775807");
}

std::string reference_escaped(const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

TEST(StagedStrings, ShortStringsEscapeLikeTheReference) {
  // Bytes around the borders the word checks test against.
  const std::string specials = std::string("\"\\\x1f\x20\x00\x7f\x80\xff\x21\x5b\x5d", 11);
  for (size_t n = 0; n <= 17; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (char special : specials) {
        std::string s(n, 'x');
        s[at] = special;
        // Staged (to_json) and appending (Writer(out)) share the prefix scan.
        EXPECT_EQ(to_json(s), reference_escaped(s)) << n << " " << at << " " << int(special);
        std::string appended;
        Writer w(appended);
        w.string(s);
        EXPECT_EQ(appended, reference_escaped(s));
      }
    }
    EXPECT_EQ(to_json(std::string(n, 'y')), reference_escaped(std::string(n, 'y')));
  }
}

// Whole arrays of numbers and strings give the text of one call per
// element, staged or not, nested or not, across growths of the window.
TEST(StagedArrays, MatchOneCallPerElement) {
  std::vector<std::vector<std::string>> string_lists = {{}, {""}, {"a"}, {"Category 12", "", "x\"y", "tab\there"}};
  std::vector<std::string> mixed;
  for (int i = 0; i < 20000; ++i) {
    std::string s(static_cast<size_t>(i % 41), static_cast<char>('a' + i % 26));
    if (i % 7 == 0 && !s.empty()) s[s.size() / 2] = i % 2 ? '\n' : '"';
    mixed.push_back(s);
  }
  string_lists.push_back(mixed);
  std::vector<std::vector<double>> number_lists = {{}, {0.5}, {1.0, -0.0, 1e16, 1.5e-7, 0.1, 1234.625, -3.25e300}};
  std::vector<double> many;
  for (int i = 0; i < 20000; ++i) {
    many.push_back(i % 97 == 0 ? std::numeric_limits<double>::quiet_NaN()
                   : i % 89 == 0 ? -std::numeric_limits<double>::infinity()
                                 : (i * 7919 % 100000) / 8.0 - 3000);
  }
  number_lists.push_back(many);

  auto per_element = [](const auto& list) {
    std::string out;
    Writer w(out);
    w.begin_array();
    for (const auto& item : list) {
      if constexpr (std::is_same_v<std::decay_t<decltype(item)>, double>) {
        w.f64(item);
      } else {
        w.string(item);
      }
    }
    w.end_array();
    return out;
  };
  auto check = [&](const auto& list) {
    const std::string expected = per_element(list);
    EXPECT_EQ(to_json(list), expected);
    std::string direct;
    Writer w(direct);
    Codec<std::decay_t<decltype(list)>>::write(w, list);
    EXPECT_EQ(direct, expected);
  };
  for (const auto& list : string_lists) check(list);
  for (const auto& list : number_lists) check(list);
  EXPECT_EQ(to_json(std::vector<std::vector<double>>{{}, {1.0}, {}, {2.5, 3.0}}), "[[],[1.0],[],[2.5,3.0]]");
  EXPECT_EQ(to_json(std::vector<std::vector<std::string>>{{"a"}, {}, {"b", "c"}}), R"([["a"],[],["b","c"]])");
}

// A staged text past the size from which its block is a mapping of its own
// keeps every byte written before and after the block changes kind.
TEST(StagedBlock, TextsPastTheMappedSizeKeepEveryByte) {
  std::vector<std::string> items;
  for (int i = 0; i < 5000; ++i) items.push_back(std::string(8000, static_cast<char>('a' + i % 26)) + std::to_string(i));
  std::string direct;
  Writer w(direct);
  Codec<std::vector<std::string>>::write(w, items);
  std::string staged = "[";
  append_json(staged, items);
  ASSERT_GT(direct.size(), size_t{32} << 20);
  EXPECT_EQ(staged.size(), direct.size() + 1);
  EXPECT_TRUE(staged.compare(1, std::string::npos, direct) == 0);
}

// A kept buffer gives each text exactly as a string target does, whether it
// starts empty, follows earlier text, was cleared from a longer one, grows
// past its first block or was reserved to size; moving it keeps the text.
TEST(TextBufferTarget, HoldsTheSameTextAsAStringTarget) {
  auto write = [](Writer& w, size_t count) {
    w.begin_array();
    for (size_t i = 0; i < count; ++i) w.string("item \"" + std::to_string(i) + "\"\n");
    w.end_array();
  };
  auto reference = [&](size_t count) {
    std::string out;
    Writer w(out, Writer::Staged{});
    write(w, count);
    w.finish();
    return out;
  };
  TextBuffer buffer;
  struct Case {
    size_t count;
    bool clear_first;
    size_t reserve;
  };
  std::string expected;
  for (Case c : {Case{0, true, 0}, Case{3, false, 0}, Case{2000, true, 0}, Case{1, true, 0}, Case{1, false, 0},
                 Case{500, true, 100000}}) {
    if (c.clear_first) {
      buffer.clear();
      expected.clear();
    }
    buffer.reserve(c.reserve);
    {
      Writer w(buffer);
      write(w, c.count);
    }
    expected += reference(c.count);
    ASSERT_EQ(buffer.view(), expected) << c.count;
  }
  TextBuffer moved(std::move(buffer));
  EXPECT_EQ(moved.view(), expected);
  EXPECT_EQ(buffer.size(), 0u);
  // Past the size from which the block is a mapping, and reused after it.
  const std::string digits((size_t{32} << 20) + 5, '7');
  moved.clear();
  {
    Writer w(moved);
    w.begin_array();
    w.raw_value(digits);
    w.end_array();
  }
  ASSERT_EQ(moved.size(), digits.size() + 2);
  EXPECT_EQ(moved.view().substr(0, 3), "[77");
  EXPECT_EQ(moved.view().substr(moved.size() - 3), "77]");
  moved.clear();
  {
    Writer w(moved);
    write(w, 3);
  }
  EXPECT_EQ(moved.view(), reference(3));
}

}  // namespace
}  // namespace vmq::json

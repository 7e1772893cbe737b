// The staged writer's own digit and escape paths against plain references:
// integers at every digit-count boundary, short strings with a byte that
// needs escaping at every position of every short length, and texts past
// the size from which the staged block is a mapping.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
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

}  // namespace
}  // namespace vmq::json

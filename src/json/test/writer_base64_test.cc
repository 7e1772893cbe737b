// Base64 strings: the deferring writer (which encodes large values only in
// finish, in blocks) writes the same text as the staged and the appending
// writers and as a one-shot reference encoding, at the sizes around the
// deferral threshold and the block size and between other tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json/writer.h"

namespace vmq::json {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bit-by-bit reference, deliberately unlike a table encoder.
void reference_base64(std::string_view bytes, char* out) {
  size_t bits = 0, count = 0;
  uint32_t acc = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out[count++] = kAlphabet[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out[count++] = kAlphabet[(acc << (6 - bits)) & 63];
  while (count % 4 != 0) out[count++] = '=';
}

std::string bytes_of(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = static_cast<char>(seed >> 24);
  }
  return s;
}

void write_document(Writer& w, const std::vector<std::string>& values) {
  w.begin_object();
  w.key("before");
  w.string("x");
  w.key("media");
  w.begin_array();
  for (const auto& value : values) {
    w.begin_object();
    w.key("bytes");
    w.base64_string(value, reference_base64);
    w.key("n");
    w.u64(value.size());
    w.end_object();
  }
  w.end_array();
  w.key("after");
  w.base64_string(values.back(), reference_base64);
  w.end_object();
}

std::string expected_document(const std::string& prefix, const std::vector<std::string>& values) {
  auto b64 = [](const std::string& v) {
    std::string out((v.size() + 2) / 3 * 4, '\0');
    reference_base64(v, out.data());
    return '"' + out + '"';
  };
  std::string out = prefix + R"({"before":"x","media":[)";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += R"({"bytes":)" + b64(values[i]) + R"(,"n":)" + std::to_string(values[i].size()) + "}";
  }
  return out + R"(],"after":)" + b64(values.back()) + "}";
}

TEST(Base64Strings, DeferredStagedAndAppendingWritersAgree) {
  // Around the deferral threshold (4096) and the block (24576 bytes), and
  // several blocks with every tail length.
  const std::vector<size_t> sizes = {0, 1, 2, 3, 4095, 4096, 4097, 24575, 24576, 24577, 3 * 24576 + 1, 3 * 24576 + 2};
  std::vector<std::string> values;
  for (size_t i = 0; i < sizes.size(); ++i) values.push_back(bytes_of(sizes[i], static_cast<uint32_t>(i)));
  for (const std::string prefix : {"", "already here "}) {
    const std::string expected = expected_document(prefix, values);
    std::string deferred = prefix, staged = prefix, appending = prefix;
    {
      Writer w(deferred, Writer::Deferred{});
      write_document(w, values);
      w.finish();
    }
    {
      Writer w(staged, Writer::Staged{});
      write_document(w, values);
    }
    {
      Writer w(appending);
      write_document(w, values);
    }
    EXPECT_EQ(deferred, expected);
    EXPECT_EQ(staged, expected);
    EXPECT_EQ(appending, expected);
    // The deferring writer reserves the exact size, so nothing is wasted.
    EXPECT_EQ(deferred.capacity(), deferred.size());
  }
}

TEST(Base64Strings, BudgetChargesTheQuotedTextAsOnePiece) {
  const std::string value = bytes_of(5000, 7);
  const uint64_t text = (value.size() + 2) / 3 * 4 + 2;
  BudgetedWriter fits(text);
  Writer w(fits);
  EXPECT_TRUE(w.base64_string(value, reference_base64));
  EXPECT_EQ(fits.remaining(), 0u);
  BudgetedWriter short_by_one(text - 1);
  Writer refused(short_by_one);
  EXPECT_FALSE(refused.base64_string(value, reference_base64));
  EXPECT_EQ(short_by_one.remaining(), text - 1);
}

}  // namespace
}  // namespace vmq::json

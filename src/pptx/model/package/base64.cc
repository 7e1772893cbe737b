#include "pptx/model/package/base64.h"

#include <array>
#include <cstdint>

namespace vmq::pptx {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> make_decode_table() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = make_decode_table();

// The two symbols of every 12-bit group, so encoding takes one load per
// half of a three-byte group.
constexpr std::array<char, 8192> make_pair_table() {
  std::array<char, 8192> table{};
  for (int v = 0; v < 4096; ++v) {
    table[v * 2] = kAlphabet[v >> 6];
    table[v * 2 + 1] = kAlphabet[v & 63];
  }
  return table;
}
constexpr std::array<char, 8192> kPairs = make_pair_table();

std::string symbol_error(const char* what, uint8_t byte, size_t offset) {
  return std::string(what) + " " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

size_t base64_encoded_size(size_t byte_count) { return (byte_count + 2) / 3 * 4; }

void base64_encode_into(std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t full = bytes.size() / 3 * 3;
  char* o = out;
  for (size_t i = 0; i < full; i += 3) {
    uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    __builtin_memcpy(o, &kPairs[(v >> 12) * 2], 2);
    __builtin_memcpy(o + 2, &kPairs[(v & 0xFFF) * 2], 2);
    o += 4;
  }
  size_t rest = bytes.size() - full;
  if (rest) {
    uint32_t v = uint32_t{in[full]} << 16;
    if (rest == 2) v |= uint32_t{in[full + 1]} << 8;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.resize(base64_encoded_size(bytes.size()));
  base64_encode_into(bytes, out.data());
  return out;
}

bool base64_decode(std::string_view text, std::string& out, std::string& error) {
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t pad = 0;
  while (pad < n && in[n - 1 - pad] == '=') ++pad;
  if (pad > 2) {
    error = symbol_error("Invalid symbol", '=', n - pad);
    return false;
  }
  const size_t symbols = n - pad;
  const size_t tail = symbols % 4;
  // Decode optimistically in one pass; a symbol outside the alphabet sets
  // the sign bit of `bad`, and only then is the text scanned for the message.
  out.resize(symbols / 4 * 3 + (tail > 1 ? tail - 1 : 0));
  char* o = out.data();
  int32_t bad = 0;
  size_t i = 0;
  for (; i + 4 <= symbols; i += 4) {
    int32_t a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]], d = kDecode[in[i + 3]];
    bad |= a | b | c | d;
    uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>(v >> 8);
    o[2] = static_cast<char>(v);
    o += 3;
  }
  for (size_t k = i; k < symbols; ++k) bad |= kDecode[in[k]];
  if (bad < 0) {
    out.clear();
    for (size_t k = 0; k < symbols; ++k) {
      if (kDecode[in[k]] < 0) {
        error = symbol_error("Invalid symbol", in[k], k);
        return false;
      }
    }
  }
  if (tail == 1) {
    out.clear();
    error = "Invalid input length: " + std::to_string(n);
    return false;
  }
  if (pad != (4 - tail) % 4) {
    out.clear();
    error = "Invalid padding";
    return false;
  }
  if (tail) {
    uint8_t last = static_cast<uint8_t>(kDecode[in[symbols - 1]]);
    uint8_t spare = tail == 2 ? (last & 15) : (last & 3);
    if (spare) {
      out.clear();
      error = symbol_error("Invalid last symbol", in[symbols - 1], symbols - 1);
      return false;
    }
    uint32_t v = (uint32_t(kDecode[in[i]]) << 18) | (uint32_t(kDecode[in[i + 1]]) << 12);
    if (tail == 3) v |= uint32_t(kDecode[in[i + 2]]) << 6;
    *o++ = static_cast<char>(v >> 16);
    if (tail == 3) *o++ = static_cast<char>((v >> 8) & 255);
  }
  return true;
}

}  // namespace vmq::pptx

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

std::string symbol_error(const char* what, uint8_t byte, size_t offset) {
  return std::string(what) + " " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.resize((bytes.size() + 2) / 3 * 4);
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t full = bytes.size() / 3 * 3;
  char* o = out.data();
  for (size_t i = 0; i < full; i += 3) {
    uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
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
  for (size_t i = 0; i < symbols; ++i) {
    if (kDecode[in[i]] < 0) {
      error = symbol_error("Invalid symbol", in[i], i);
      return false;
    }
  }
  if (symbols % 4 == 1) {
    error = "Invalid input length: " + std::to_string(n);
    return false;
  }
  if (pad != (4 - symbols % 4) % 4) {
    error = "Invalid padding";
    return false;
  }
  const size_t tail = symbols % 4;
  if (tail) {
    uint8_t last = static_cast<uint8_t>(kDecode[in[symbols - 1]]);
    uint8_t spare = tail == 2 ? (last & 15) : (last & 3);
    if (spare) {
      error = symbol_error("Invalid last symbol", in[symbols - 1], symbols - 1);
      return false;
    }
  }
  out.clear();
  out.reserve(symbols / 4 * 3 + (tail ? tail - 1 : 0));
  size_t i = 0;
  for (; i + 4 <= symbols; i += 4) {
    uint32_t v = (uint32_t(kDecode[in[i]]) << 18) | (uint32_t(kDecode[in[i + 1]]) << 12) |
                 (uint32_t(kDecode[in[i + 2]]) << 6) | uint32_t(kDecode[in[i + 3]]);
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>((v >> 8) & 255));
    out.push_back(static_cast<char>(v & 255));
  }
  if (tail) {
    uint32_t v = (uint32_t(kDecode[in[i]]) << 18) | (uint32_t(kDecode[in[i + 1]]) << 12);
    if (tail == 3) v |= uint32_t(kDecode[in[i + 2]]) << 6;
    out.push_back(static_cast<char>(v >> 16));
    if (tail == 3) out.push_back(static_cast<char>((v >> 8) & 255));
  }
  return true;
}

}  // namespace vmq::pptx

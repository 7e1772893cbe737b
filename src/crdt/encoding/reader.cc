#include "crdt/encoding/reader.h"

#include <bit>
#include <cstring>

namespace vmq::crdt {

namespace decode_text {
std::string end_of_buffer(uint64_t expected) {
  return "while trying to read more data (expected: " + std::to_string(expected) +
         " bytes), an unexpected end of buffer was reached";
}
std::string allocation(std::string_view detail) { return "failed to allocate memory: " + std::string(detail); }
std::string json(std::string_view detail) { return "JSON parsing error: " + std::string(detail); }
std::string target_type(std::string_view type) {
  return "couldn't deserialize to target type of " + std::string(type);
}
}  // namespace decode_text

void Reader::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  pos_ = data_.size();  // nothing more is read after a failure
}

uint8_t Reader::read_u8() {
  if (!ok()) return 0;
  if (pos_ >= data_.size()) {
    fail(decode_text::end_of_buffer(1));
    return 0;
  }
  return static_cast<uint8_t>(data_[pos_++]);
}

uint64_t Reader::read_var_uint() {
  uint64_t value = 0;
  for (int shift = 0; ok(); shift += 7) {
    if (pos_ >= data_.size()) {
      fail(decode_text::end_of_buffer(1));
      return 0;
    }
    const uint8_t byte = static_cast<uint8_t>(data_[pos_++]);
    // The tenth byte may only carry the top bit of a 64-bit value.
    if (shift == 63 && (byte & 0x7e) != 0) break;
    value |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
    if (shift == 63) break;
  }
  fail(std::string(decode_text::kBadVarInt));
  return 0;
}

int64_t Reader::read_var_int(bool* negative_zero) {
  *negative_zero = false;
  const uint8_t first = read_u8();
  if (!ok()) return 0;
  const bool negative = (first & 0x40) != 0;
  uint64_t magnitude = first & 0x3f;
  if (first & 0x80) {
    for (int shift = 6;; shift += 7) {
      if (pos_ >= data_.size()) {
        fail(decode_text::end_of_buffer(1));
        return 0;
      }
      const uint8_t byte = static_cast<uint8_t>(data_[pos_++]);
      // 6 + 8*7 = 62 bits of magnitude at most; a 63-bit magnitude needs a
      // ninth byte holding one bit.
      if (shift > 62 || (shift == 62 && (byte & 0x7e) != 0)) {
        fail(std::string(decode_text::kBadVarInt));
        return 0;
      }
      magnitude |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) break;
    }
  }
  if (negative) {
    if (magnitude == 0) *negative_zero = true;
    return -static_cast<int64_t>(magnitude);
  }
  return static_cast<int64_t>(magnitude);
}

std::string_view Reader::read_bytes(uint64_t length) {
  if (!ok()) return {};
  if (length > remaining()) {
    fail(decode_text::end_of_buffer(length));
    return {};
  }
  std::string_view out = data_.substr(pos_, static_cast<size_t>(length));
  pos_ += static_cast<size_t>(length);
  return out;
}

std::string_view Reader::read_buffer() {
  const uint64_t length = read_var_uint();
  return read_bytes(length);
}

std::string_view Reader::read_string() {
  std::string_view text = read_buffer();
  if (ok() && !is_valid_utf8(text)) fail(decode_text::target_type("String"));
  return ok() ? text : std::string_view();
}

double Reader::read_f32() {
  std::string_view raw = read_bytes(4);
  if (!ok()) return 0;
  uint32_t bits = 0;
  for (char c : raw) bits = (bits << 8) | static_cast<uint8_t>(c);
  return static_cast<double>(std::bit_cast<float>(bits));
}

double Reader::read_f64() {
  std::string_view raw = read_bytes(8);
  if (!ok()) return 0;
  uint64_t bits = 0;
  for (char c : raw) bits = (bits << 8) | static_cast<uint8_t>(c);
  return std::bit_cast<double>(bits);
}

int64_t Reader::read_i64_be() {
  std::string_view raw = read_bytes(8);
  if (!ok()) return 0;
  uint64_t bits = 0;
  for (char c : raw) bits = (bits << 8) | static_cast<uint8_t>(c);
  return static_cast<int64_t>(bits);
}

bool Reader::check_count(uint64_t count) {
  if (!ok()) return false;
  if (count > remaining()) {
    fail(decode_text::end_of_buffer(count));
    return false;
  }
  return true;
}

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0, n = text.size();
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    uint32_t cp;
    if ((c & 0xe0) == 0xc0) {
      extra = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace vmq::crdt

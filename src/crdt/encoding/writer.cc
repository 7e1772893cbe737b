#include "crdt/encoding/writer.h"

#include <bit>

namespace vmq::crdt {

void Writer::write_var_uint(uint64_t value) {
  while (value > 0x7f) {
    out_.push_back(static_cast<char>(0x80 | (value & 0x7f)));
    value >>= 7;
  }
  out_.push_back(static_cast<char>(value));
}

void Writer::write_var_int(int64_t value, bool negative_zero) {
  const bool negative = value < 0 || negative_zero;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint8_t first = static_cast<uint8_t>(magnitude & 0x3f) | (negative ? 0x40 : 0);
  magnitude >>= 6;
  if (magnitude > 0) first |= 0x80;
  out_.push_back(static_cast<char>(first));
  while (magnitude > 0) {
    uint8_t byte = magnitude & 0x7f;
    magnitude >>= 7;
    if (magnitude > 0) byte |= 0x80;
    out_.push_back(static_cast<char>(byte));
  }
}

void Writer::write_buffer(std::string_view bytes) {
  write_var_uint(bytes.size());
  out_.append(bytes);
}

void Writer::write_f32(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<char>((bits >> shift) & 0xff));
}

void Writer::write_f64(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<char>((bits >> shift) & 0xff));
}

void Writer::write_i64_be(int64_t value) {
  const uint64_t bits = static_cast<uint64_t>(value);
  for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<char>((bits >> shift) & 0xff));
}

}  // namespace vmq::crdt

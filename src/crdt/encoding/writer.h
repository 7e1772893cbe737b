// lib0 writer: appends variable-length integers, strings, buffers and fixed
// width numbers to a growing byte string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::crdt {

class Writer {
 public:
  static constexpr bool kCounts = false;
  void write_u8(uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void write_var_uint(uint64_t value);
  // lib0 signed form; negative_zero writes the sign bit with magnitude 0.
  void write_var_int(int64_t value, bool negative_zero = false);
  void write_bytes(std::string_view bytes) { out_.append(bytes); }
  void write_buffer(std::string_view bytes);
  void write_string(std::string_view utf8) { write_buffer(utf8); }
  void write_f32(float value);
  void write_f64(double value);
  void write_i64_be(int64_t value);

  std::string& bytes() { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Takes the same calls as Writer and keeps only the number of bytes they
// would append. The encoders are written once against either, so a count
// is the length of the encoding by construction. A bounding counter takes
// deferred bytes at their bound, which gives a length no shorter.
class SizeCounter {
 public:
  static constexpr bool kCounts = true;
  explicit SizeCounter(bool bounding = false) : bounding_(bounding) {}
  bool bounding() const { return bounding_; }
  void write_u8(uint8_t) { size_ += 1; }
  void write_var_uint(uint64_t value) {
    while (value > 0x7f) {
      size_ += 1;
      value >>= 7;
    }
    size_ += 1;
  }
  void write_var_int(int64_t value, bool negative_zero = false) {
    (void)negative_zero;  // the sign bit sits in the first byte either way
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    size_ += 1;
    for (magnitude >>= 6; magnitude > 0; magnitude >>= 7) size_ += 1;
  }
  void write_bytes(std::string_view bytes) { size_ += bytes.size(); }
  void write_buffer(std::string_view bytes) { write_buffer_of(bytes.size()); }
  void write_string(std::string_view utf8) { write_buffer(utf8); }
  // A buffer known only by its length.
  void write_buffer_of(uint64_t length) {
    write_var_uint(length);
    size_ += length;
  }
  void write_f32(float) { size_ += 4; }
  void write_f64(double) { size_ += 8; }
  void write_i64_be(int64_t) { size_ += 8; }

  uint64_t size() const { return size_; }

 private:
  uint64_t size_ = 0;
  bool bounding_ = false;
};

}  // namespace vmq::crdt

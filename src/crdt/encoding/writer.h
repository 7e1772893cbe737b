// lib0 writer: appends variable-length integers, strings, buffers and fixed
// width numbers to a growing byte string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::crdt {

class Writer {
 public:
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

}  // namespace vmq::crdt

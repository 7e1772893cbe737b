// Bounded reader of lib0-encoded bytes. Every read checks the bytes that
// remain; the first failure is kept (later reads return zero values) so that
// callers can test ok() once per record instead of after every field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::crdt {

// Failure texts of the decoder; peers and users see them word for word.
namespace decode_text {
std::string end_of_buffer(uint64_t expected);
inline constexpr std::string_view kBadVarInt = "failed to decode variable length integer";
inline constexpr std::string_view kUnexpectedValue = "while reading, an unexpected value was found";
std::string allocation(std::string_view detail);
std::string json(std::string_view detail);
std::string target_type(std::string_view type);
}  // namespace decode_text

class Reader {
 public:
  explicit Reader(std::string_view bytes) : data_(bytes) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool at_end() const { return pos_ == data_.size(); }

  // Records a failure unless one is already recorded.
  void fail(std::string message);

  uint8_t read_u8();
  uint64_t read_var_uint();  // up to 64 bits
  // lib0 signed variable-length integer (sign in bit 6 of the first byte).
  // Sets negative_zero for the encoding of -0.
  int64_t read_var_int(bool* negative_zero);
  std::string_view read_bytes(uint64_t length);
  std::string_view read_buffer();  // varuint length + bytes
  // varuint length + UTF-8; invalid UTF-8 fails.
  std::string_view read_string();
  double read_f32();
  double read_f64();
  int64_t read_i64_be();

  // Fails with the end-of-buffer text when count elements of at least one
  // byte each cannot fit in what remains. Call before reserving.
  bool check_count(uint64_t count);

 private:
  std::string_view data_;
  size_t pos_ = 0;
  std::string error_;
};

bool is_valid_utf8(std::string_view text);

}  // namespace vmq::crdt

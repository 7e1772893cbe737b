#include "edit/comments/comment_guid.h"

#include <openssl/sha.h>

#include <array>

namespace vmq::edit {
namespace {

std::array<unsigned char, SHA256_DIGEST_LENGTH> digest(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> out{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
  return out;
}

void append_hex(std::string& out, unsigned char byte, const char* digits) {
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

}  // namespace

std::string derive_comment_guid(std::string_view text) {
  const auto hash = digest(text);
  std::string out = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    append_hex(out, hash[i], "0123456789ABCDEF");
  }
  out += '}';
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  const auto hash = digest(bytes);
  std::string out;
  for (unsigned char byte : hash) append_hex(out, byte, "0123456789abcdef");
  return out;
}

}  // namespace vmq::edit

#include "edit/comments/comment_guid.h"

#include "edit/session/sha256_digest.h"

namespace vmq::edit {
namespace {

void append_hex(std::string& out, unsigned char byte, const char* digits) {
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

}  // namespace

std::string derive_comment_guid(std::string_view text) {
  const auto hash = sha256_digest(text);
  std::string out = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    append_hex(out, hash[i], "0123456789ABCDEF");
  }
  out += '}';
  return out;
}

}  // namespace vmq::edit

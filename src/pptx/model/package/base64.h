// Standard Base64 (RFC 4648 alphabet, "=" filling), decoded strictly: no
// white space, canonical filling, no bits left over in the last symbol.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vmq::pptx {

std::string base64_encode(std::string_view bytes);
// The encoded length of `byte_count` bytes, and encoding into a buffer of
// exactly that many characters.
size_t base64_encoded_size(size_t byte_count);
void base64_encode_into(std::string_view bytes, char* out);
// The decoded bytes, or the decoder's message ("Invalid symbol 10, offset 4.").
bool base64_decode(std::string_view text, std::string& out, std::string& error);

}  // namespace vmq::pptx

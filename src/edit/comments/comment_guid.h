// Stable brace-wrapped GUIDs for comments and authors, derived from a text
// so that saving the same deck twice writes the same identifiers.
#pragma once

#include <string>
#include <string_view>

namespace vmq::edit {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from the first 16 bytes of the
// text's SHA-256 digest, upper case; no version or variant bits.
std::string derive_comment_guid(std::string_view text);

// 64 lowercase hexadecimal digits of the SHA-256 digest of bytes.
std::string sha256_hex(std::string_view bytes);

}  // namespace vmq::edit

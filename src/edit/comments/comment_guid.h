// Stable brace-wrapped GUIDs for comments and authors, derived from a text
// so that saving the same deck twice writes the same identifiers.
#pragma once

#include <string>
#include <string_view>

namespace vmq::edit {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from the first 16 bytes of the
// text's SHA-256 digest, upper case; no version or variant bits.
std::string derive_comment_guid(std::string_view text);

}  // namespace vmq::edit

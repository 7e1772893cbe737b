// The quoted form of a text used by every record representation:
// "a \"b\"\t\u{200b}" — backslash escapes for quotes, backslashes, tab,
// carriage return, line feed and NUL; \u{hex} for other code points that are
// not printable or that extend a grapheme. A byte that is not part of valid
// UTF-8 shows as the str conversion writes it, \xNN, with its backslash
// escaped: "\\xff".
#pragma once

#include <string>
#include <string_view>

namespace vmq::python {

std::string quoted(std::string_view utf8);

// Appends the quoted form to `out`.
void append_quoted(std::string& out, std::string_view utf8);

}  // namespace vmq::python

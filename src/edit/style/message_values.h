// How values are written inside refusal messages: texts quoted with their
// special characters escaped, numbers as plain decimals.
#pragma once

#include <string>
#include <string_view>

namespace vmq::edit {

// "\"" + text + "\"" with \" \\ \n \r \t \0 escaped and other control
// characters as \u{hex}; invalid UTF-8 shows as U+FFFD.
std::string quoted_text(std::string_view text);

// The shortest digits that read back to the value, never in exponent form
// (5000, 0.99, 0.0000001); "inf", "-inf" and "NaN" for the others.
std::string plain_decimal(double value);

}  // namespace vmq::edit

// How error messages name a text that stood where another kind was expected.
#pragma once

#include <string>
#include <string_view>

namespace vmq::json::detail {

// "string \"...\"" with quotes, backslashes and control characters escaped.
std::string unexpected_string(std::string_view text);

// A list of names as messages give it: each in backquotes; one alone, two
// joined by " or ", more after "one of " joined by ", "; `none` when empty.
std::string name_list(const std::string_view* names, size_t count, std::string_view none);

// "unknown variant `{}`, expected {}" with the names listed as the rules say.
std::string unknown_variant(std::string_view found, const std::string_view* names, size_t count);
// "unknown field `{}`, expected {}" likewise.
std::string unknown_field(std::string_view found, const std::string_view* names, size_t count);

std::string invalid_type(std::string_view found, std::string_view expecting);
std::string invalid_value(std::string_view found, std::string_view expecting);

}  // namespace vmq::json::detail

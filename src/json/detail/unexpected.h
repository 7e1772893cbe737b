// How error messages name a text that stood where another kind was expected.
#pragma once

#include <string>
#include <string_view>

namespace vmq::json::detail {

// "string \"...\"" with quotes, backslashes and control characters escaped.
std::string unexpected_string(std::string_view text);

// "unknown variant `{}`, expected {}" with the names listed as the rules say.
std::string unknown_variant(std::string_view found, const std::string_view* names, size_t count);

std::string invalid_type(std::string_view found, std::string_view expecting);
std::string invalid_value(std::string_view found, std::string_view expecting);

}  // namespace vmq::json::detail

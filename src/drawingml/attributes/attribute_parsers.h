// Lenient numeric attribute readers for chart parts: anything unusable reads
// as absent. Surrounding Unicode white space is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vmq::drawingml {

// Decimal digits only (no sign), at most 4294967295.
std::optional<uint32_t> parse_attr_u32(std::optional<std::string_view> text);

// A decimal number, or an unsigned integer after "0x", "0o" or "0b"; finite
// results only.
std::optional<double> parse_attr_f64(std::optional<std::string_view> text);

}  // namespace vmq::drawingml

// Byte-level helpers of the text reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::json::detail {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool valid_utf8(const uint8_t* data, size_t size);

// For a JSON number text that the float reader found out of range: whether
// its magnitude is large (overflow) rather than tiny (underflow to zero).
bool decimal_magnitude_positive(const char* first, const char* last);

}  // namespace vmq::json::detail

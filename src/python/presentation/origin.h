// The transaction origin a Presentation tags its edits with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vmq::python {

enum class Origin : std::uint8_t { kLocal = 0, kAgent = 1, kRemote = 2, kSystem = 3 };

const char* origin_name(Origin origin);

// Matches an already lowercased name exactly.
std::optional<Origin> origin_from_name(std::string_view lowercased);

// Lowercases A to Z only; every other byte stays as it is.
std::string ascii_lowercase(std::string_view text);

}  // namespace vmq::python

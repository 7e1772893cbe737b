// The four symbol families whose bullet characters layout maps to Unicode
// shapes: recognised by their exact names, case aside.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vmq::text {

enum class SymbolFontKind : uint8_t { Wingdings = 0, Wingdings2 = 1, Wingdings3 = 2, Webdings = 3 };

// Trimmed of white space, ASCII letters lowered: "wingdings", "wingdings 2",
// "wingdings 3" or "webdings"; anything else is none.
std::optional<SymbolFontKind> symbol_font_kind(std::string_view family);

}  // namespace vmq::text

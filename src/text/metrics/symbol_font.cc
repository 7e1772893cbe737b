/*
 * Maps a family name to a symbol font kind by comparing a trimmed, lowered copy as a whole.
 */
#include "text/metrics/symbol_font.h"

#include <string>

#include "text/support/unicode.h"

namespace vmq::text {

std::optional<SymbolFontKind> symbol_font_kind(std::string_view family) {
  std::string name(trim_white_space(family));
  for (char& c : name) {
    // Lowers only A to Z by hand, so the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (name == "wingdings") return SymbolFontKind::Wingdings;
  if (name == "wingdings 2") return SymbolFontKind::Wingdings2;
  if (name == "wingdings 3") return SymbolFontKind::Wingdings3;
  if (name == "webdings") return SymbolFontKind::Webdings;
  return std::nullopt;
}

}  // namespace vmq::text

// The check a run style passes before it is written into a story or a
// formatting patch is applied: the fields that could carry text or numbers
// a story or the saved package must not hold. Bold, italic and caps need no
// check.
#pragma once

#include <optional>
#include <string>

#include "edit/error/edit_error.h"
#include "edit/style/text_style.h"

namespace vmq::edit {

// The first failing check as InvalidText; an absent field passes.
EditStatus validate_text_style(const std::optional<std::string>& font_family,
                               const std::optional<std::string>& underline, const std::optional<std::string>& color,
                               std::optional<double> font_size_pt, std::optional<double> spacing_pt,
                               std::optional<double> baseline_pct);

inline EditStatus validate_text_style(const TextStyle& style) {
  return validate_text_style(style.font_family, style.underline, style.color, style.font_size_pt, style.spacing_pt,
                             style.baseline_pct);
}

// One of the eighteen DrawingML underline kinds, exact and case-sensitive.
bool is_underline_kind(std::string_view kind);

}  // namespace vmq::edit

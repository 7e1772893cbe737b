#include "edit/style/text_style_validation.h"

#include <array>
#include <cmath>
#include <string_view>

#include "edit/style/message_values.h"

namespace vmq::edit {
namespace {

constexpr std::array<std::string_view, 18> kUnderlineKinds = {
    "none",         "words",      "sng",           "dbl",        "heavy",           "dotted",
    "dottedHeavy",  "dash",       "dashHeavy",     "dashLong",   "dashLongHeavy",   "dotDash",
    "dotDashHeavy", "dotDotDash", "dotDotDashHeavy", "wavy",     "wavyHeavy",       "wavyDbl"};

EditError invalid_text(std::string message) { return EditError::with_text(EditErrorKind::InvalidText, std::move(message)); }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_six_digit_hex(std::string_view color) {
  if (!color.empty() && color.front() == '#') color.remove_prefix(1);
  if (color.size() != 6) return false;
  for (char c : color) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

}  // namespace

bool is_underline_kind(std::string_view kind) {
  for (auto known : kUnderlineKinds) {
    if (kind == known) return true;
  }
  return false;
}

EditStatus validate_text_style(const std::optional<std::string>& font_family,
                               const std::optional<std::string>& underline, const std::optional<std::string>& color,
                               std::optional<double> font_size_pt, std::optional<double> spacing_pt,
                               std::optional<double> baseline_pct) {
  if (font_family) {
    if (auto failure = check_xml_text(*font_family)) return failure;
  }
  if (underline && !is_underline_kind(*underline)) {
    return invalid_text("unrecognized underline type " + quoted_text(*underline));
  }
  if (color && !is_six_digit_hex(*color)) {
    return invalid_text("color " + quoted_text(*color) + " must be a six-digit hex value");
  }
  if (font_size_pt && !(std::isfinite(*font_size_pt) && *font_size_pt >= 1 && *font_size_pt <= 4000)) {
    return invalid_text("font size " + plain_decimal(*font_size_pt) + " pt is outside the 1-4000pt range");
  }
  if (spacing_pt && !(std::isfinite(*spacing_pt) && std::fabs(*spacing_pt) <= 4000)) {
    return invalid_text("letter spacing " + plain_decimal(*spacing_pt) + "pt is outside the -4000-4000pt range");
  }
  if (baseline_pct) {
    // The shift is stored in thousandths of a percent as a signed 32-bit value.
    const double thousandths = *baseline_pct * 1000;
    if (!(std::isfinite(*baseline_pct) && thousandths >= -2147483648.0 && thousandths <= 2147483647.0)) {
      return invalid_text("baseline exceeds the signed percentage range");
    }
  }
  return std::nullopt;
}

}  // namespace vmq::edit

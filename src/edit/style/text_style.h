// TextStyle: the run style a story carries on its characters. Nine optional
// fields; an unset field means the run holds no value for it (it does not
// inherit one from the text before it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pptx/model/text/run_properties.h"

namespace vmq::edit {

struct TextStyle {
  std::optional<double> font_size_pt;
  std::optional<double> spacing_pt;
  std::optional<double> baseline_pct;
  std::optional<std::string> color;  // six hex digits, optionally after "#"
  std::optional<std::string> font_family;
  std::optional<std::string> underline;  // a DrawingML underline kind
  std::optional<bool> italic;
  std::optional<bool> bold;
  std::optional<pptx::TextCaps> caps;

  // Field by field; numbers compare as floats (NaN equals nothing).
  bool operator==(const TextStyle&) const = default;
};

// "none", "small" or "all".
std::string_view caps_name(pptx::TextCaps caps);
// The caps of one of those exact texts, else nothing.
std::optional<pptx::TextCaps> caps_from_name(std::string_view name);

}  // namespace vmq::edit

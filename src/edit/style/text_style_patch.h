// TextStylePatch: the part of a run style that a formatting edit lays over
// a range of text. A member that is set replaces that attribute of every run
// in the range; an unset one leaves it as it was. The members of TextStyle
// without the capitals.
#pragma once

#include <optional>
#include <string>

namespace vmq::edit {

struct TextStylePatch {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<double> font_size_pt;
  std::optional<std::string> color;        // six hex digits, optionally after "#"
  std::optional<std::string> font_family;
  std::optional<std::string> underline;    // a DrawingML underline kind
  std::optional<double> spacing_pt;
  std::optional<double> baseline_pct;

  bool operator==(const TextStylePatch&) const = default;
};

}  // namespace vmq::edit

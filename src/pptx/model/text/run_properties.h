// RunProperties: the character formatting of a run. Every field is
// optional: absent says nothing here; a present value is an explicit
// setting, also where it equals a default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drawingml/model/color_value.h"
#include "drawingml/model/shape_effects.h"
#include "values/boxed.h"

namespace vmq::pptx {

enum class TextCaps : uint8_t { None, Small, All };

struct RunProperties {
  std::optional<double> font_size_pt;
  std::optional<double> spacing_pt;    // extra character spacing; negative tightens
  std::optional<double> baseline_pct;  // percent of the font size; + raises
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> underline;  // DrawingML style name, "none" = off
  std::optional<TextCaps> caps;
  std::optional<std::string> font_family;  // "+mn-lt" style names name theme fonts
  Boxed<drawingml::ColorValue> color;
  std::optional<std::string> language;
  std::optional<std::string> hyperlink_relationship_id;
  Boxed<drawingml::ShapeEffects> effects;

  bool operator==(const RunProperties&) const = default;
};

}  // namespace vmq::pptx

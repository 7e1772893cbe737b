// Preset outlines for the display list, with a rectangle for names the
// preset library does not know, and the text insets some presets impose.
#pragma once

#include <string_view>
#include <utility>

#include "display/records/primitive.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::render {

struct PresetPath {
  display::Path path;
  bool fallback = false;  // the name was unknown and a rectangle stands in
};

// `adjusts` as the model holds them; `aspect` is box width / height.
PresetPath resolve_preset_path(std::string_view name, const pptx::AdjustValues& adjusts, double aspect);

// Insets (x, y) in px on both sides of the text of an ellipse or a rounded
// rectangle of `width` × `height` px; (0, 0) for every other node.
std::pair<float, float> preset_text_inset(const pptx::ShapeNode* node, float width, float height);

}  // namespace vmq::render

// Presets painted as several parts (a cube's shaded faces, a brace's open
// outline beside its filled body): one shape primitive per part, each with
// its own fill treatment and stroke, the shadow cast once by all of them.
// Also gives a few rounded presets a round line join by default.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "display/records/primitive.h"
#include "drawingml/geometry/preset_geometry.h"

namespace vmq::render {

// Each result pairs a primitive with whether it is filled (a picture fill
// applies only to filled ones). A primitive that is not a split shape comes
// back alone, flagged filled.
std::vector<std::pair<display::Primitive, bool>> build_preset_shape(display::Primitive primitive);

// Darkens (× 0.8) or lightens (× 0.8 + 51) a "#RRGGBB" or "#RRGGBBAA" colour
// text in place, writing the channels in lower case and keeping the alpha
// pair as written; any other text stays as it is.
void shade_color_hex(drawingml::PathFillMode mode, std::string& color);

}  // namespace vmq::render

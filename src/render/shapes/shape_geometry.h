// The last step of every shape primitive: one primitive per custom path, or
// per part of a multi-part preset, each turned into an image when the shape
// is filled with a picture; then appended to the render.
#pragma once

#include <vector>

#include "display/layout_context.h"
#include "pptx/model/geometry/custom_geometry_path.h"
#include "pptx/model/picture/picture_fill.h"

namespace vmq::render {

// `prepared` is the walk's shape primitive (already counted once); every
// further primitive counts against the render's shape limit.
display::LayoutStatus layout_shape_geometry(display::LayoutContext& context, display::Primitive prepared,
                                            const std::vector<pptx::CustomGeometryPath>& custom_paths,
                                            const pptx::PictureFill* picture_fill);

}  // namespace vmq::render

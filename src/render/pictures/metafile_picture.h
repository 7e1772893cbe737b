// Metafile pictures (EMF, WMF) drawn as shape primitives: each converted
// path placed in the picture's box, within the render's metafile budgets.
#pragma once

#include "display/layout_context.h"
#include "render/pictures/picture_primitives.h"

namespace vmq::render {

// Appends the picture's paths and returns true, or returns false (having
// appended nothing) when it is to be drawn as an ordinary image: an effect,
// no metafile, a conversion that gave nothing, a spent budget or a crop that
// leaves nothing visible.
bool layout_metafile_picture(display::LayoutContext& context, const PicturePlacement& picture);

}  // namespace vmq::render

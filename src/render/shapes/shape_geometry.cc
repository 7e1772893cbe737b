/*
 * Expands a prepared shape into its final primitives and appends them to the context in paint
 * order. Custom paths are handled here, one copy per path; other shapes go through
 * build_preset_shape. Both routes end in finish, which applies the picture fill.
 */
#include "render/shapes/shape_geometry.h"

#include "render/pictures/picture_primitives.h"
#include "render/shapes/multi_part_preset.h"

namespace vmq::render {

namespace {

// A null `fill` appends the primitive unchanged, which is how unfilled parts avoid the picture.
void finish(display::LayoutContext& context, display::Primitive primitive, const pptx::PictureFill* fill) {
  if (fill != nullptr) {
    const std::optional<float> resolution = media_resolution(context, fill->media_part_path);
    primitive = picture_fill_image(std::move(primitive), fill, resolution);
  }
  context.primitives.push_back(std::move(primitive));
}

}  // namespace

display::LayoutStatus layout_shape_geometry(display::LayoutContext& context, display::Primitive prepared,
                                            const std::vector<pptx::CustomGeometryPath>& custom_paths,
                                            const pptx::PictureFill* picture_fill) {
  const display::ShapeContent* shape = prepared.shape();
  // A custom shape with an empty path list takes the preset route below.
  if (shape != nullptr && shape->geometry == "custom" && !custom_paths.empty()) {
    for (size_t i = 0; i < custom_paths.size(); ++i) {
      if (i > 0) {
        // Counting comes before the copy, so the loop stops at the limit; primitives already
        // appended stay in the context.
        if (display::LayoutStatus failed = context.count_shape()) return failed;
      }
      const pptx::CustomGeometryPath& custom = custom_paths[i];
      display::Primitive copy = prepared;
      display::ShapeContent& content = *copy.shape();
      content.path = custom.commands;
      if (custom.no_fill) content.fill.reset();
      if (custom.no_stroke) content.stroke.reset();
      // A path that paints neither fill nor line must not cast a shadow.
      if (!content.fill && !content.stroke) content.shadow.reset();
      finish(context, std::move(copy), custom.no_fill ? nullptr : picture_fill);
    }
    return std::nullopt;
  }
  // `shape` points into `prepared` and must not be used after this move.
  std::vector<std::pair<display::Primitive, bool>> parts = build_preset_shape(std::move(prepared));
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (display::LayoutStatus failed = context.count_shape()) return failed;
    }
    finish(context, std::move(parts[i].first), parts[i].second ? picture_fill : nullptr);
  }
  return std::nullopt;
}

}  // namespace vmq::render

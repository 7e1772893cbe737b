#include "drawingml/theme_defaults/style_matrix.h"

#include "drawingml/color/placeholder_color.h"

namespace vmq::drawingml {
namespace {

const std::optional<ShapeFill>* select_entry(const StyleMatrixView& matrix, uint32_t index) {
  if (index >= 1 && index <= 999) {
    const size_t at = index - 1;
    return at < matrix.fills.size() ? &matrix.fills[at] : nullptr;
  }
  if (index >= 1001) {
    const size_t at = index - 1001;
    return at < matrix.background_fills.size() ? &matrix.background_fills[at] : nullptr;
  }
  return nullptr;
}

const ColorValue* as_pointer(const std::optional<ColorValue>& c) { return c ? &*c : nullptr; }

}  // namespace

ShapeFill resolve_style_reference(const StyleMatrixView& matrix, const StyleReference& reference,
                                  const ThemeColorsView* theme) {
  if (reference.index == 0 || reference.index == 1000) return ShapeFill{"none", {}, {}};
  const std::optional<ColorValue> placeholder =
      placeholder_color(as_pointer(reference.color), theme);

  const std::optional<ShapeFill>* entry = select_entry(matrix, reference.index);
  if (!entry || !entry->has_value()) return ShapeFill{"solid", placeholder, {}};

  ShapeFill fill = **entry;
  fill.color = substitute_placeholder_color(as_pointer(fill.color), as_pointer(placeholder));
  if (fill.gradient) {
    for (GradientStop& stop : fill.gradient->stops) {
      if (auto c = substitute_placeholder_color(&stop.color, as_pointer(placeholder))) {
        stop.color = *c;
      }
    }
  }
  return fill;
}

}  // namespace vmq::drawingml

/*
 * Picks the nearest level that states a background and turns it into a paint and an optional
 * picture. One level supplies the result, and nothing is merged in from those below it. The
 * picture is a pointer into the slide, layout, master or theme part passed in, so these must
 * outlive the returned backdrop.
 */
#include "render/scene/background.h"

#include "display/paint/paint_conversion.h"
#include "drawingml/theme_defaults/style_matrix.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::render {

namespace {

bool has_background(const pptx::SlideBackground& b) { return b.fill || b.picture || b.reference; }

bool fully_transparent(const display::Paint& paint) {
  if (const display::SolidPaint* solid = paint.solid()) return display::is_transparent_color(solid->color);
  // One stop that shows is enough to keep the whole gradient.
  for (const display::PaintStop& stop : paint.gradient()->stops) {
    if (!display::is_transparent_color(stop.color)) return false;
  }
  return true;
}

}  // namespace

SlideBackdrop slide_backdrop(const pptx::Slide* slide, const pptx::SlideLayout* layout, const pptx::SlideMaster* master,
                             const pptx::ThemePart* theme_part, const pptx::ThemeFormatScheme& scheme,
                             const drawingml::ThemeColorsView& colors) {
  const pptx::SlideBackground* source = nullptr;
  if (slide != nullptr && has_background(slide->background)) {
    source = &slide->background;
  } else if (layout != nullptr && has_background(layout->background)) {
    source = &layout->background;
  } else if (master != nullptr && has_background(master->background)) {
    source = &master->background;
  }
  SlideBackdrop backdrop{display::Paint(display::SolidPaint{"#ffffff"}), nullptr};
  if (source == nullptr) return backdrop;

  std::optional<display::Paint> paint;
  if (source->reference) {
    const drawingml::ShapeFill fill =
        drawingml::resolve_style_reference(pptx::style_matrix_view(scheme), *source->reference, &colors);
    paint = display::fill_paint(&fill, colors);
    // A reference that yields no paint falls back to the level's own fill.
    if (!paint && source->fill) paint = display::fill_paint(&*source->fill, colors);
    const uint32_t index = source->reference->index;
    if (!source->picture && theme_part != nullptr && index >= 1001) {
      // Background pictures are numbered from 1001, so 1003 is position 2. A position past the
      // list or an empty slot leaves the picture null.
      const size_t position = index - 1001;
      if (position < theme_part->background_pictures.size() && theme_part->background_pictures[position]) {
        backdrop.picture = &*theme_part->background_pictures[position];
      }
    }
  } else if (source->fill) {
    paint = display::fill_paint(&*source->fill, colors);
  }
  // The level's own picture comes before one from the theme.
  if (source->picture) backdrop.picture = &*source->picture;
  // A paint that would not show at all is dropped so that the white stays.
  if (paint && !fully_transparent(*paint)) backdrop.paint = std::move(*paint);
  return backdrop;
}

}  // namespace vmq::render

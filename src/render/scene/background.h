// The slide's background: the paint under everything and the picture
// painted first, from the first of slide, layout and master that has one.
#pragma once

#include <optional>

#include "display/records/paint.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::render {

struct SlideBackdrop {
  display::Paint paint;                  // "#ffffff" when nothing else applies
  const pptx::PictureFill* picture = nullptr;
};

SlideBackdrop slide_backdrop(const pptx::Slide* slide, const pptx::SlideLayout* layout, const pptx::SlideMaster* master,
                             const pptx::ThemePart* theme_part, const pptx::ThemeFormatScheme& scheme,
                             const drawingml::ThemeColorsView& colors);

}  // namespace vmq::render

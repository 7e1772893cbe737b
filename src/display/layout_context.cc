#include "display/layout_context.h"

#include "pptx/model/theme/theme_views.h"

namespace vmq::display {

LayoutContext::LayoutContext(const pptx::PptxPackage& package_in, const pptx::Theme& theme_in,
                             const pptx::ThemeFormatScheme& format_scheme_in, const text::FontStore* store)
    : font_store(store),
      package(package_in),
      theme(theme_in),
      colors(pptx::theme_colors_view(theme_in)),
      format_scheme(format_scheme_in) {}

LayoutStatus LayoutContext::count_shape() {
  ++shape_count;
  if (shape_count > kMaxShapes) return LayoutError::too_many_shapes();
  return std::nullopt;
}

const pptx::MediaPart* LayoutContext::find_media(std::string_view part_path) {
  if (!media_index_) {
    media_index_.emplace();
    media_index_->reserve(package.media.size());
    for (const pptx::MediaPart& part : package.media) media_index_->try_emplace(part.part_path, &part);
  }
  auto found = media_index_->find(part_path);
  return found == media_index_->end() ? nullptr : found->second;
}

}  // namespace vmq::display

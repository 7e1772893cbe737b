/*
 * Sets up the state of one slide render, counts shapes against the limit and finds package parts
 * by key. Both indexes are built from the package at the first lookup and hold pointers to its
 * parts, so parts must not be added, moved or removed once a lookup has been made.
 */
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
  // The count rises before the test, so shape 20000 still passes and shape 20001 gives the error.
  if (shape_count > kMaxShapes) return LayoutError::too_many_shapes();
  return std::nullopt;
}

const pptx::MediaPart* LayoutContext::find_media(std::string_view part_path) {
  if (!media_index_) {
    media_index_.emplace();
    media_index_->reserve(package.media.size());
    // try_emplace leaves an existing entry alone, which is what makes the first of equal paths
    // win.
    for (const pptx::MediaPart& part : package.media) media_index_->try_emplace(part.part_path, &part);
  }
  auto found = media_index_->find(part_path);
  return found == media_index_->end() ? nullptr : found->second;
}

namespace {

// The part path's length and bytes, then a marker that tells an absent
// theme from an empty one: no two keys of different pairs are equal.
std::string chart_key(std::string_view part_path, const std::optional<std::string>& theme_part_path) {
  // Path "a.xml" with theme "t" gives "5:a.xml+t", and without a theme "5:a.xml". The length keeps
  // a '+' inside a path from being taken for the marker.
  std::string key = std::to_string(part_path.size()) + ':';
  key += part_path;
  if (theme_part_path) {
    key += '+';
    key += *theme_part_path;
  }
  return key;
}

}  // namespace

const pptx::ChartPart* LayoutContext::find_chart(std::string_view part_path,
                                                 const std::optional<std::string>& theme_part_path) {
  if (!chart_index_) {
    chart_index_.emplace();
    chart_index_->reserve(package.charts.size());
    for (const pptx::ChartPart& part : package.charts) {
      chart_index_->try_emplace(chart_key(part.part_path, part.theme_part_path), &part);
    }
  }
  auto found = chart_index_->find(chart_key(part_path, theme_part_path));
  return found == chart_index_->end() ? nullptr : found->second;
}

}  // namespace vmq::display

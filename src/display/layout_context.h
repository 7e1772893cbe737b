// LayoutContext: the state of one slide render, handed by reference to every
// builder. Builders only append to its lists and only move its counters and
// budgets towards their limits; the first LayoutError ends the render and
// the context is dropped with everything gathered.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/layout_error.h"
#include "display/records/display_list.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::text {
class FontStore;  // the faces the host registered; text layout defines it
}

namespace vmq::display {

// Families that another registered family had to answer during one render,
// each noted once, under the label of the object that first asked.
struct SubstitutionLog {
  std::string label;  // set by text layout to the shape id being laid out
  std::vector<FontSubstitution> substitutions;
  std::set<std::string, std::less<>> noted;  // family keys already noted
};

inline constexpr uint64_t kChartPrimitiveBudget = 100000;
inline constexpr uint64_t kMetafilePathBudget = 4000;
inline constexpr uint64_t kMetafileByteBudget = 33554432;

struct LayoutContext {
  // Everything referenced must outlive the context.
  LayoutContext(const pptx::PptxPackage& package, const pptx::Theme& theme,
                const pptx::ThemeFormatScheme& format_scheme, const text::FontStore* font_store);
  LayoutContext(const LayoutContext&) = delete;
  LayoutContext& operator=(const LayoutContext&) = delete;

  std::vector<Primitive> primitives;  // paint order
  std::vector<ShapeFrame> shapeFrames;
  SubstitutionLog substitutions;

  const text::FontStore* font_store = nullptr;
  const pptx::PptxPackage& package;
  const pptx::Theme& theme;                    // the slide's effective theme
  drawingml::ThemeColorsView colors;           // the theme's colours, for colour resolution
  const pptx::ThemeFormatScheme& format_scheme;
  std::optional<std::string> theme_part_path;
  const pptx::Slide* slide = nullptr;
  const pptx::SlideLayout* layout = nullptr;
  const pptx::SlideMaster* master = nullptr;
  int64_t slide_number = 1;  // what slide-number fields show

  uint64_t shape_count = 0;
  uint64_t text_line_count = 0;
  uint64_t chart_primitive_budget = kChartPrimitiveBudget;
  uint64_t metafile_path_budget = kMetafilePathBudget;
  uint64_t metafile_byte_budget = kMetafileByteBudget;

  // Counts one more shape node or extra primitive; the shape-limit error
  // once the count passes kMaxShapes.
  LayoutStatus count_shape();

  // The media part with exactly this path (the first of equal paths), or
  // null. The index is built at the first lookup of a render.
  const pptx::MediaPart* find_media(std::string_view part_path);

  // The chart part with this part path and theme part path (the first of
  // equal keys in package order), or null. Indexed at the first lookup.
  const pptx::ChartPart* find_chart(std::string_view part_path, const std::optional<std::string>& theme_part_path);

  // The diagram drawings being walked, outermost first.
  std::vector<const pptx::DiagramDrawing*> open_drawings;

  // Metafile conversions by media part path, each made once per render and
  // shared by every placement; the picture builder owns their form.
  std::map<std::string, std::shared_ptr<const void>, std::less<>> metafile_cache;

 private:
  std::optional<std::unordered_map<std::string_view, const pptx::MediaPart*>> media_index_;
  std::optional<std::unordered_map<std::string, const pptx::ChartPart*>> chart_index_;
};

}  // namespace vmq::display

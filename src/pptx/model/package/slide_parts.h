// The presentation part, slides, layouts, masters, themes and
// diagram drawings of a package: the records its compact JSON text holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/model/style_reference.h"
#include "json/ordered_text_map.h"
#include "pptx/model/picture/picture_fill.h"
#include "pptx/model/text/paragraph_properties.h"
#include "pptx/model/text/text_paragraph.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::pptx {

inline constexpr int64_t kDefaultSlideWidthEmu = 12192000;
inline constexpr int64_t kDefaultSlideHeightEmu = 6858000;

// Colour role ("text1", "background1", ...) to theme colour name ("dk1",
// ...), in first-insertion order; a key set again keeps its place.
using ColorMap = json::OrderedTextMap;

struct SlideReference {
  uint32_t id = 0;
  std::string relationship_id;
  std::string part_path;

  bool operator==(const SlideReference&) const = default;
};

struct Presentation {
  std::string part_path;
  int64_t width_emu = kDefaultSlideWidthEmu;
  int64_t height_emu = kDefaultSlideHeightEmu;
  int32_t first_slide_num = 1;
  std::vector<SlideReference> slides;  // presentation order
  std::vector<std::string> master_part_paths;
  std::vector<ParagraphProperties> default_text_style;  // levels
  std::optional<ParagraphProperties> default_text_paragraph;

  bool operator==(const Presentation&) const = default;
};

// What a slide, layout and master share: their background in its three
// forms and their shape tree.
struct SlideBackground {
  std::optional<drawingml::ShapeFill> fill;
  std::optional<PictureFill> picture;
  std::optional<drawingml::StyleReference> reference;

  bool operator==(const SlideBackground&) const = default;
};

struct SlideMaster {
  std::string part_path;
  std::optional<std::string> name;
  std::optional<std::string> theme_part_path;
  std::vector<std::string> layout_part_paths;
  SlideBackground background;
  std::vector<ShapeNode> shapes;
  TextStyleSet text_styles;
  ColorMap color_map;

  bool operator==(const SlideMaster&) const = default;
};

struct SlideLayout {
  std::string part_path;
  std::optional<std::string> name;
  std::optional<std::string> layout_type;
  std::optional<std::string> master_part_path;
  bool show_master_shapes = true;
  SlideBackground background;
  std::vector<ShapeNode> shapes;
  std::optional<ColorMap> color_map_override;

  bool operator==(const SlideLayout&) const = default;
};

struct Slide {
  std::string part_path;
  std::optional<std::string> name;
  std::optional<std::string> layout_part_path;
  bool show_master_shapes = true;
  SlideBackground background;
  std::vector<ShapeNode> shapes;
  std::optional<ColorMap> color_map_override;
  std::string notes;  // plain text of the speaker notes; empty when none
  std::optional<bool> hidden;

  bool operator==(const Slide&) const = default;
};

struct ThemeFont {
  std::string latin;
  std::string ea;
  std::string cs;
  json::OrderedTextMap fonts;  // script name to typeface

  bool operator==(const ThemeFont&) const = default;
};

struct ThemeFontScheme {
  ThemeFont major_font;
  ThemeFont minor_font;

  bool operator==(const ThemeFontScheme&) const = default;
};

// Slots in scheme order: dk1, lt1, dk2, lt2, accent1..accent6, hlink,
// folHlink; each as the package gives it (normally RRGGBB).
struct ThemeColorScheme {
  std::array<std::string, 12> slots;

  bool operator==(const ThemeColorScheme&) const = default;
};

struct Theme {
  std::string name;
  ThemeColorScheme color_scheme;
  ThemeFontScheme font_scheme;
  ColorMap color_map;

  bool operator==(const Theme&) const = default;
};

// The style matrix. Entries keep their positions: an absent entry holds the
// place of a style the model does not represent.
struct ThemeFormatScheme {
  std::vector<std::optional<drawingml::ShapeFill>> fills;
  std::vector<std::optional<drawingml::ShapeOutline>> lines;
  std::vector<std::optional<drawingml::ShapeFill>> background_fills;

  bool empty() const { return fills.empty() && lines.empty() && background_fills.empty(); }
  bool operator==(const ThemeFormatScheme&) const = default;
};

struct ThemePart {
  std::string part_path;
  Theme theme;
  ThemeFormatScheme format_scheme;
  // Parallel to the background fill styles: the picture of each one that is
  // a picture fill. Empty when none is.
  std::vector<std::optional<PictureFill>> background_pictures;

  bool operator==(const ThemePart&) const = default;
};

struct DiagramDrawing {
  std::string part_path;
  std::vector<ShapeNode> shapes;

  bool operator==(const DiagramDrawing&) const = default;
};

}  // namespace vmq::pptx

// What the package loader builds from a .pptx: the presentation with its
// slide list, slides with their notes text, masters, layouts, themes, table
// styles, media, every part's relationships, and the source parts and bytes.
//
// These records hold what the loader itself reads from the package parts.
// Shape trees, backgrounds and list styles are filled in by the slide content
// reader; the loader keeps their place in the stage order.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "opc/package/package_part.h"
#include "pptx/load/table_style_records.h"

namespace vmq::pptx::load {

// Colour role ("text1", "accent1", ...) to scheme slot ("dk1", ...), in the
// order first seen; only roles that differ from the usual mapping.
using ColorMap = std::vector<std::pair<std::string, std::string>>;

struct Relationship {
  std::string id;
  std::string relationship_type;
  std::string target;  // as written, fragment and backslashes included
  bool external = false;
  // The part path an internal target resolves to; none for an external one.
  std::optional<std::string> resolved_target;
  bool operator==(const Relationship&) const = default;
};

using Relationships = std::vector<Relationship>;
// Source part path ("" for the package itself) to its relationships; byte order.
using RelationshipMap = std::map<std::string, Relationships>;

struct SlideReference {
  uint32_t id = 0;
  std::string relationship_id;
  std::string part_path;
  bool operator==(const SlideReference&) const = default;
};

inline constexpr int64_t kDefaultSlideWidthEmu = 12192000;
inline constexpr int64_t kDefaultSlideHeightEmu = 6858000;

struct PresentationRecord {
  std::string part_path;
  int64_t width_emu = kDefaultSlideWidthEmu;
  int64_t height_emu = kDefaultSlideHeightEmu;
  int32_t first_slide_num = 1;
  std::vector<std::string> master_part_paths;
  std::vector<SlideReference> slides;
};

struct SlideRecord {
  std::string part_path;
  std::optional<std::string> name;
  bool hidden = false;
  std::optional<std::string> layout_part_path;
  bool show_master_shapes = true;
  std::optional<ColorMap> color_map_override;
  std::string notes;  // empty: no notes text
  bool operator==(const SlideRecord&) const = default;
};

struct SlideLayoutRecord {
  std::string part_path;
  std::optional<std::string> name;
  std::optional<std::string> layout_type;
  std::optional<std::string> master_part_path;
  bool show_master_shapes = true;
  std::optional<ColorMap> color_map_override;
};

// The three list-style sets of a master's "txStyles": whether each names at
// least one level (the levels themselves are the content reader's).
struct MasterTextStylePresence {
  bool title = false;
  bool body = false;
  bool other = false;
};

struct SlideMasterRecord {
  std::string part_path;
  std::optional<std::string> name;
  std::optional<std::string> theme_part_path;
  std::vector<std::string> layout_part_paths;
  MasterTextStylePresence text_styles;
  ColorMap color_map;
};

struct ThemeFont {
  std::string latin;
  std::string ea;
  std::string cs;
  std::vector<std::pair<std::string, std::string>> fonts;  // script to typeface
  bool operator==(const ThemeFont&) const = default;
};

// Slots in scheme order: dk1, lt1, dk2, lt2, accent1..accent6, hlink, folHlink.
using ThemeColorScheme = std::array<std::string, 12>;

// How many entries each style list of the format scheme has; style
// references address them by position.
struct FormatSchemeShape {
  size_t fills = 0;
  size_t lines = 0;
  size_t background_fills = 0;
};

struct ThemeRecord {
  std::string part_path;
  std::string name;
  ThemeColorScheme color_scheme;
  ThemeFont major_font;
  ThemeFont minor_font;
  FormatSchemeShape format_scheme;
};

struct MediaPart {
  std::string part_path;  // the entry name as stored
  std::string content_type;
  std::vector<uint8_t> bytes;
};

// Where a slide's notes live and how many other text shapes its notes page
// holds besides the body.
struct NotesEntry {
  std::string notes_part_path;
  uint64_t extra_text_shapes = 0;
  bool operator==(const NotesEntry&) const = default;
};

struct LoadedPackage {
  PresentationRecord presentation;
  std::vector<SlideLayoutRecord> layouts;
  std::vector<SlideMasterRecord> masters;
  std::vector<ThemeRecord> themes;
  std::vector<std::string> diagram_drawing_paths;  // parsed drawing parts, byte order
  TableStyleList table_styles;
  bool with_connectors = false;  // any slide, master or layout holds a connector
  std::vector<SlideRecord> slides;
  std::vector<MediaPart> media;
  RelationshipMap relationships;
  // Carried beside the package content: what it was read from.
  std::vector<opc::PackagePart> source_parts;  // entry names as stored, archive order
  std::shared_ptr<const std::vector<uint8_t>> source_bytes;
  std::map<std::string, NotesEntry> notes_index;  // slide part path to its notes
};

}  // namespace vmq::pptx::load

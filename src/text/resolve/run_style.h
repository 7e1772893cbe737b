// ResolvedRunStyle: everything measuring and drawing need of one run: the
// face that answers its family with the reference metrics that stand in for
// it, colour, sizes, spacing and baseline shift. resolve_run_style builds it
// from a layout run and the paragraph's default run properties.
#pragma once

#include <cstdint>
#include <string>

#include "display/layout_context.h"
#include "display/layout_error.h"
#include "pptx/model/text/run_properties.h"
#include "text/font_store/font_id.h"
#include "text/paragraphs/layout_paragraph.h"
#include "text/resolve/text_theme.h"

namespace vmq::text {

class FontStore;

inline constexpr float kMaxFontSizePt = 4096;
inline constexpr float kDefaultFontSizePt = 18;
inline constexpr size_t kMaxFamilyBytes = 256;

struct ResolvedRunStyle {
  FamilyEntry entry;
  std::string family;  // asked for, after theme-font resolution
  std::string color;   // "#RRGGBB"
  float size_pt = kDefaultFontSizePt;          // shaping size (reduced under a baseline shift)
  float metrics_size_pt = kDefaultFontSizePt;  // line-metrics size
  float spacing_pt = 0;
  float baseline_offset_px = 0;  // positive upwards
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint8_t caps = 0;  // 0 none, 1 small, 2 all

  bool operator==(const ResolvedRunStyle&) const = default;
};

// The entry that answers (family, bold, italic): the family's own style,
// else its nearest registered style, else the default family's nearest
// style (noted in the log once per family). NoFontRegistered when no face
// answers at all.
display::LayoutResult<FamilyEntry> resolve_font_face(const FontStore& store, std::string_view family, bool bold,
                                                     bool italic, display::SubstitutionLog& log);

// One segment per font: the store keeps no fallback faces, so always the
// whole text (offset 0) in `entry`'s face.
struct FontSegment {
  size_t start = 0;
  std::optional<FamilyEntry> replacement;
};
std::vector<FontSegment> split_run_by_font(const FontStore& store, const FamilyEntry& entry, std::string_view text,
                                           bool bold, bool italic);

// `inherited`: the paragraph's default run properties, consulted for each
// field the run leaves unset (may be null).
display::LayoutResult<ResolvedRunStyle> resolve_run_style(const FontStore& store, const TextTheme& theme,
                                                          const LayoutRun& run,
                                                          const pptx::RunProperties* inherited,
                                                          display::SubstitutionLog& log);

// A colour text of exactly six hex digits, with or without '#', as
// "#RRGGBB" in upper case; nothing for any other text.
std::optional<std::string> normal_run_color(std::string_view text);

}  // namespace vmq::text

// MeasuredPiece: the unit line breaking works with: one shaping cluster of a
// run (characters the shaper joined into glyphs that may not be split), or
// one TAB or line feed. It knows its advance, its glyphs, its UTF-16 span
// and whether a line may or must end after it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/layout_error.h"
#include "display/records/text_records.h"
#include "text/paragraphs/resolved_paragraph.h"

namespace vmq::text {

class FontStore;

struct MeasuredPiece {
  std::string_view text;                  // the piece's characters, inside its run's text
  const ResolvedRunStyle* style = nullptr;  // the source run's style
  // In shaper order; x is the offset from the cluster's start, yOffset the
  // shaper's. Empty for TAB and line feed. Held by the MeasuredPieces.
  std::span<const display::PlacedGlyph> glyphs;
  uint64_t runIndex = 0;
  uint32_t start = 0;  // UTF-16 span in the frame's text
  uint32_t end = 0;
  float width = 0;          // advance including the letter spacing after it
  float trailingSpace = 0;  // that letter spacing (part of width)
  bool breakAfter = false;
  bool mandatoryAfter = false;
  bool isTab = false;
  // Where `glyphs` lies in the MeasuredPieces' glyph block.
  uint32_t glyph_begin = 0;
  uint32_t glyph_count = 0;

  bool is_line_feed() const { return text == "\n"; }
};

// The pieces of one paragraph and, in one block, their glyphs (one
// allocation per paragraph rather than per cluster). Moves keep the pieces'
// glyph views valid; copies are not allowed.
struct MeasuredPieces {
  MeasuredPieces() = default;
  MeasuredPieces(MeasuredPieces&&) = default;
  MeasuredPieces& operator=(MeasuredPieces&&) = default;
  MeasuredPieces(const MeasuredPieces&) = delete;
  MeasuredPieces& operator=(const MeasuredPieces&) = delete;

  std::vector<MeasuredPiece> pieces;
  std::vector<display::PlacedGlyph> glyphs;
};

// The pieces of one paragraph's runs in text order. The runs (and their
// styles and texts) must outlive the pieces.
display::LayoutResult<MeasuredPieces> measure_paragraph_pieces(const FontStore& store,
                                                               const std::vector<ResolvedRun>& runs,
                                                               float font_scale);

// Joins the pieces of one line into runs of one style and places their
// glyphs from `x` on the line with baseline `baseline`. `advances[i]` is the
// advance of piece i (its own width where the list is shorter). Never fails.
std::vector<display::GlyphRun> build_glyph_runs(const std::vector<MeasuredPiece>& pieces, size_t first,
                                                size_t last, const std::vector<float>& advances, float x,
                                                float baseline, float font_scale);
// The same, gathering glyphs in `scratch` (its contents are dropped), so a
// caller building many lines reuses one buffer.
std::vector<display::GlyphRun> build_glyph_runs(const std::vector<MeasuredPiece>& pieces, size_t first,
                                                size_t last, const std::vector<float>& advances, float x,
                                                float baseline, float font_scale,
                                                std::vector<display::PlacedGlyph>& scratch);

// The shaping size in px of a style under the autofit scale.
float shaping_size_px(const ResolvedRunStyle& style, float font_scale);

}  // namespace vmq::text

#include <bit>
#include <string_view>

#include "text/pieces/direction.h"
#include "text/pieces/measured_piece.h"

namespace vmq::text {

namespace {

// Whether a piece of `style` can join the run as it stands, on the style's
// part (floats compared exactly, so a NaN never joins).
bool same_style(const display::GlyphRun& run, const ResolvedRunStyle& s, float shift, float size_px) {
  return run.fontId == s.entry.face && run.baselineOffsetPx == shift && run.fontFamily == s.family &&
         run.fontSizePx == size_px && run.bold == s.bold && run.italic == s.italic && run.underline == s.underline &&
         run.color == s.color;
}

}  // namespace

std::vector<display::GlyphRun> build_glyph_runs(const std::vector<MeasuredPiece>& pieces, size_t first,
                                                size_t last, const std::vector<float>& advances, float x,
                                                float baseline, float font_scale) {
  std::vector<display::PlacedGlyph> scratch;
  return build_glyph_runs(pieces, first, last, advances, x, baseline, font_scale, scratch);
}

std::vector<display::GlyphRun> build_glyph_runs(const std::vector<MeasuredPiece>& pieces, size_t first,
                                                size_t last, const std::vector<float>& advances, float x,
                                                float baseline, float font_scale,
                                                std::vector<display::PlacedGlyph>& scratch) {
  std::vector<display::GlyphRun> runs;
  // A run's glyphs gather in `scratch` and move into it in one allocation
  // once the run is complete, of the capacity one-by-one appends would have
  // grown to (the line cache's cost counts capacities).
  scratch.clear();
  auto close_glyphs = [&] {
    if (runs.empty() || scratch.empty()) return;
    std::vector<display::PlacedGlyph>& glyphs = runs.back().glyphs;
    glyphs.reserve(std::bit_ceil(scratch.size()));
    glyphs.assign(scratch.begin(), scratch.end());
    scratch.clear();
  };
  float cursor = x;
  uint8_t direction = 2;
  float last_trailing = 0;
  // Pieces of one run share its style: what the style decides is worked
  // out once per style, and holds for the last run while its pieces follow.
  const ResolvedRunStyle* style_seen = nullptr;
  // Characters not yet appended to run pending_run - 1.
  std::string_view pending;
  size_t pending_run = 0;
  auto flush = [&] {
    if (pending_run > 0 && !pending.empty()) runs[pending_run - 1].text += pending;
    pending = {};
  };
  float shift = 0;
  float size_px = 0;
  bool style_joins_last = false;
  for (size_t i = first; i < last; ++i) {
    const MeasuredPiece& p = pieces[i];
    const size_t k = i - first;
    if (p.is_line_feed()) continue;
    const ResolvedRunStyle& style = *p.style;
    if (&style != style_seen) {
      style_seen = &style;
      shift = style.baseline_offset_px * font_scale;
      size_px = shaping_size_px(style, font_scale);
      style_joins_last = !runs.empty() && same_style(runs.back(), style, shift, size_px);
    }
    const uint8_t c = text_direction_class(p.text);
    const bool same_direction = !(c != 2 && direction != 2 && c != direction);
    const bool joins = !runs.empty() && same_direction && style_joins_last && runs.back().end == p.start &&
                       runs.back().letterSpacingPx == p.trailingSpace;
    if (!joins) {
      close_glyphs();
      if (!runs.empty()) runs.back().width -= last_trailing;
      display::GlyphRun run;
      run.start = run.end = p.start;
      run.x = cursor;
      run.fontId = style.entry.face;
      run.fontFamily = style.family;
      run.color = style.color;
      run.fontSizePx = size_px;
      run.letterSpacingPx = p.trailingSpace;
      run.baselineOffsetPx = shift;
      run.bold = style.bold;
      run.italic = style.italic;
      run.underline = style.underline;
      runs.push_back(std::move(run));
      direction = c;
      // The new run carries this style's values; NaNs still never join.
      style_joins_last = same_style(runs.back(), style, shift, size_px);
    } else if (direction == 2) {
      direction = c;
    }
    display::GlyphRun& run = runs.back();
    // Neighbouring pieces of one run sit side by side in its source text:
    // their characters are appended a stretch at a time.
    if (pending_run == runs.size() && pending.data() + pending.size() == p.text.data()) {
      pending = std::string_view(pending.data(), pending.size() + p.text.size());
    } else {
      flush();
      pending = p.text;
      pending_run = runs.size();
    }
    run.end = p.end;
    const float glyph_y = baseline - shift;
    for (const display::PlacedGlyph& g : p.glyphs) {
      scratch.push_back({g.glyphId, g.cluster, g.x + cursor, g.advance, g.xOffset, glyph_y + g.yOffset});
    }
    const float advance = k < advances.size() ? advances[k] : p.width;
    run.width += advance;
    cursor += advance;
    last_trailing = p.trailingSpace;
  }
  flush();
  close_glyphs();
  if (!runs.empty()) runs.back().width -= last_trailing;
  return runs;
}

}  // namespace vmq::text

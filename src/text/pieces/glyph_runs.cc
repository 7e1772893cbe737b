#include "text/pieces/direction.h"
#include "text/pieces/measured_piece.h"

namespace vmq::text {

namespace {

// Whether the piece can join the run as it stands (floats compared exactly,
// so a NaN never joins).
bool continues(const display::GlyphRun& run, const MeasuredPiece& p, float shift, float size_px) {
  const ResolvedRunStyle& s = *p.style;
  return run.end == p.start && run.fontId == s.entry.face && run.letterSpacingPx == p.trailingSpace &&
         run.baselineOffsetPx == shift && run.fontFamily == s.family && run.fontSizePx == size_px &&
         run.bold == s.bold && run.italic == s.italic && run.underline == s.underline && run.color == s.color;
}

}  // namespace

std::vector<display::GlyphRun> build_glyph_runs(const std::vector<MeasuredPiece>& pieces, size_t first,
                                                size_t last, const std::vector<float>& advances, float x,
                                                float baseline, float font_scale) {
  std::vector<display::GlyphRun> runs;
  float cursor = x;
  uint8_t direction = 2;
  float last_trailing = 0;
  for (size_t i = first; i < last; ++i) {
    const MeasuredPiece& p = pieces[i];
    const size_t k = i - first;
    if (p.is_line_feed()) continue;
    const ResolvedRunStyle& style = *p.style;
    const float shift = style.baseline_offset_px * font_scale;
    const float size_px = shaping_size_px(style, font_scale);
    const uint8_t c = text_direction_class(p.text);
    const bool same_direction = !(c != 2 && direction != 2 && c != direction);
    if (runs.empty() || !same_direction || !continues(runs.back(), p, shift, size_px)) {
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
    } else if (direction == 2) {
      direction = c;
    }
    display::GlyphRun& run = runs.back();
    run.text += p.text;
    run.end = p.end;
    for (const display::PlacedGlyph& g : p.glyphs) {
      run.glyphs.push_back({g.glyphId, g.cluster, g.x + cursor, g.advance, g.xOffset, baseline - shift + g.yOffset});
    }
    const float advance = k < advances.size() ? advances[k] : p.width;
    run.width += advance;
    cursor += advance;
    last_trailing = p.trailingSpace;
  }
  if (!runs.empty()) runs.back().width -= last_trailing;
  return runs;
}

}  // namespace vmq::text

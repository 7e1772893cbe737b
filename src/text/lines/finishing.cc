/*
 * Adjusts finished lines in place, once their runs, glyphs and caret stops have positions.
 * Mirroring reflects a right-to-left line about its centre, but moves stretches of left-to-right
 * runs as blocks so that they still read forwards. The bullet is measured and positioned on its
 * own, so in a right-to-left paragraph it has to come after mirroring, or it would be reflected
 * too.
 */
#include "text/lines/finishing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "text/pieces/direction.h"
#include "text/pieces/measured_piece.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// Left-to-right runs keep their order; so do neutral runs between two
// left-to-right neighbours.
std::vector<bool> keep_order(const std::vector<display::GlyphRun>& runs) {
  const size_t n = runs.size();
  if (n == 0) return {};
  std::vector<uint8_t> classes(n);
  for (size_t i = 0; i < n; ++i) classes[i] = text_direction_class(runs[i].text);
  // The nearest strong class before and after each run (2: none).
  std::vector<uint8_t> before(n, 2), after(n, 2);
  for (size_t i = 1; i < n; ++i) before[i] = classes[i - 1] != 2 ? classes[i - 1] : before[i - 1];
  for (size_t i = n - 1; i-- > 0;) after[i] = classes[i + 1] != 2 ? classes[i + 1] : after[i + 1];
  std::vector<bool> keep(n);
  for (size_t i = 0; i < n; ++i) {
    // Class 0 is left-to-right and 2 is neutral. Classes 0, 2, 0, 2, 1 give keep, keep, keep,
    // turn, turn: the second neutral has no left-to-right run after it.
    keep[i] = classes[i] != 2 ? classes[i] == 0 : before[i] == 0 && after[i] == 0;
  }
  return keep;
}

}  // namespace

void mirror_line(display::TextLine& line) {
  // A point p maps to axis - p. With x 10 and width 100 the axis is 120, so a run covering 20 to
  // 50 lands on 70 to 100.
  const float axis = 2 * line.x + line.width;
  auto& runs = line.runs;
  const std::vector<bool> keep = keep_order(runs);
  std::vector<float> old_x(runs.size()), new_x(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    old_x[i] = runs[i].x;
    new_x[i] = axis - runs[i].x - runs[i].width;
  }
  for (size_t i = 0; i < runs.size();) {
    if (!keep[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    float start = FLT_MAX;
    for (; end < runs.size() && keep[end]; ++end) {
      if (!std::isnan(new_x[end]) && new_x[end] < start) start = new_x[end];
    }
    // The kept stretch is packed again from its leftmost mirrored x. On axis 120, runs at 10
    // (width 20) and 30 (width 40) mirror to 90 and 50, then get 50 and 70.
    for (size_t k = i; k < end; ++k) {
      new_x[k] = start;
      start += runs[k].width;
    }
    i = end;
  }
  for (display::CaretStop& stop : line.caretStops) {
    // Runs are in logical order and do not overlap: the holder is the last
    // one starting at or before the position, if the position is inside it.
    std::optional<size_t> holder;
    auto after = std::upper_bound(runs.begin(), runs.end(), stop.position,
                                  [](uint32_t p, const display::GlyphRun& r) { return p < r.start; });
    if (after != runs.begin() && stop.position < std::prev(after)->end) {
      holder = static_cast<size_t>(std::prev(after) - runs.begin());
    }
    // A stop at the very end of the last run is inside no run, so it moves with that one.
    if (!holder && !runs.empty() && runs.back().end == stop.position) holder = runs.size() - 1;
    if (holder && keep[*holder]) {
      stop.x = stop.x - old_x[*holder] + new_x[*holder];
    } else {
      stop.x = axis - stop.x;
    }
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    for (display::PlacedGlyph& g : runs[i].glyphs) {
      g.x = keep[i] ? g.x + (new_x[i] - old_x[i]) : axis - g.x - g.advance;
    }
    runs[i].x = new_x[i];
  }
}

display::LayoutStatus place_bullet(const FontStore& store, const ResolvedParagraph& paragraph, float x0,
                                   float available, float font_scale, display::TextLine& first_line) {
  if (!paragraph.bulletText || !paragraph.bulletStyle || trim_white_space(*paragraph.bulletText).empty() ||
      first_line.runs.empty()) {
    return std::nullopt;
  }
  const uint32_t anchor = paragraph.runs.front().utf16Start;
  const std::vector<ResolvedRun> bullet_runs = {{*paragraph.bulletText, *paragraph.bulletStyle, anchor}};
  auto pieces = measure_paragraph_pieces(store, bullet_runs, font_scale);
  if (!pieces) return pieces.error();
  std::vector<float> widths;
  float bullet_width = 0;
  for (const MeasuredPiece& p : *pieces) {
    widths.push_back(p.width);
    bullet_width += p.width;
  }
  const float margin = std::max(paragraph.marginLeft, 0.0f);
  float bullet_x = 0;
  if (!paragraph.rtl) {
    const float at_indent = x0 + paragraph.indent;
    const float edge = x0 - margin;
    // std::max with a NaN depends on argument order, so a NaN skips the clamp. With x0 115, margin
    // 15 and indent -20 the bullet goes to 100, not 95.
    bullet_x = std::isnan(at_indent) || std::isnan(edge) ? at_indent : std::max(at_indent, edge);
  } else {
    const float right = x0 + available;
    const float at_indent = right - paragraph.indent;
    const float edge = right + margin;
    // Right edge 300, indent -10, margin 15 and a bullet 6 wide: min(310, 315) - 6 = 304.
    bullet_x = (std::isnan(at_indent) || std::isnan(edge) ? at_indent : std::min(at_indent, edge)) - bullet_width;
  }
  std::vector<display::GlyphRun> runs =
      build_glyph_runs(*pieces, 0, pieces->size(), widths, bullet_x, first_line.baseline, font_scale);
  for (display::GlyphRun& run : runs) {
    // The bullet takes up no text positions: its runs are empty ranges at the paragraph's start,
    // and its glyphs point there.
    run.start = run.end = anchor;
    for (display::PlacedGlyph& g : run.glyphs) g.cluster = anchor;
  }
  runs.insert(runs.end(), std::make_move_iterator(first_line.runs.begin()),
              std::make_move_iterator(first_line.runs.end()));
  first_line.runs = std::move(runs);
  return std::nullopt;
}

}  // namespace vmq::text

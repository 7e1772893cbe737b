#include <algorithm>
#include <cmath>
#include <numeric>

#include "text/breaking/break_opportunities.h"
#include "text/font_store/font_store.h"
#include "text/metrics/family_metrics.h"
#include "text/metrics/line_metrics.h"
#include "text/pieces/measured_piece.h"
#include "text/shaping/shape_text.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// Buffers one paragraph's segments reuse.
struct SegmentScratch {
  std::vector<ShapedGlyph> glyphs;  // shapings the cache does not keep
  std::vector<uint32_t> utf16_at;
  std::vector<uint32_t> bounds;
  std::vector<uint32_t> order;
};

// The paragraph's break opportunities, read in increasing offsets: pieces
// come in text order, so one cursor replaces a search per piece.
class OpportunityCursor {
 public:
  explicit OpportunityCursor(const BreakOpportunities& opportunities) : all_(opportunities.all()) {}
  // The opportunity at exactly `offset`, no smaller than the last one asked.
  const LineBreakOpportunity* at(uint32_t offset) {
    while (next_ < all_.size() && all_[next_].offset < offset) ++next_;
    return next_ < all_.size() && all_[next_].offset == offset ? &all_[next_] : nullptr;
  }

 private:
  const std::vector<LineBreakOpportunity>& all_;
  size_t next_ = 0;
};

struct RunContext {
  const ResolvedRun& run;
  uint64_t index;
  size_t paragraph_offset;  // byte offset of the run in the paragraph text
  OpportunityCursor& opportunities;
  SegmentScratch& scratch;
};

// Letter spacing never makes a piece narrower than nothing; a NaN spacing
// is kept as it is.
float trailing_space(float spacing, float width) {
  const float floor = -width;
  if (std::isnan(spacing) || std::isnan(floor)) return spacing;
  return std::max(spacing, floor);
}

// The reference width of the cluster [a, b) in px, when the row knows every
// character of it.
std::optional<float> override_width(const FamilyMetrics& row, std::string_view cluster, float px) {
  uint32_t sum = 0;
  for (size_t pos = 0; pos < cluster.size();) {
    auto width = row.width_of(next_code_point(cluster, pos));
    if (!width) return std::nullopt;
    sum += *width;
  }
  return static_cast<float>(sum) / 1000.0f * px;
}

// `seg_units`: UTF-16 units of the run's text before the segment.
// Pieces note where their glyphs lie in `out.glyphs`; measure_paragraph_pieces
// points their views there once every glyph is in.
display::LayoutStatus measure_segment(const FontStore& store, const RunContext& ctx, size_t seg_start,
                                      size_t seg_end, uint32_t seg_units, float font_scale, MeasuredPieces& out) {
  if (seg_end <= seg_start) return std::nullopt;
  const ResolvedRunStyle& style = ctx.run.style;
  const std::string_view run_text = ctx.run.text;
  const std::string_view segment = run_text.substr(seg_start, seg_end - seg_start);
  const float px = shaping_size_px(style, font_scale);
  const float spacing = font_scale * style.spacing_pt * 96.0f / 72.0f;
  const bool plain = spacing == 0 && style.entry.advance_override == nullptr;
  SegmentScratch& scratch = ctx.scratch;
  auto shaped_or = shape_text_view(store, style.entry.face, segment, px,
                                   plain ? std::span<const ShapeFeature>() : no_ligature_features(), scratch.glyphs);
  if (!shaped_or) return display::LayoutError::font_error(format_font_store_error(shaped_or.error()));
  const std::span<const ShapedGlyph> shaped = *shaped_or;

  // Left-to-right text comes with its clusters in increasing order; then
  // the glyphs need no regrouping and the bounds no sort.
  bool in_order = true;
  for (size_t i = 1; i < shaped.size() && in_order; ++i) in_order = shaped[i - 1].cluster <= shaped[i].cluster;

  // Character boundaries of the segment, with the UTF-16 offset of each. In
  // ASCII text every byte starts a character of one unit: no table needed.
  const uint32_t units_base = ctx.run.utf16Start + seg_units;
  const bool ascii = is_ascii(segment);
  std::vector<uint32_t>& utf16_at = scratch.utf16_at;
  if (!ascii) {
    utf16_at.assign(segment.size() + 1, UINT32_MAX);
    uint32_t units = units_base;
    for (size_t pos = 0; pos < segment.size();) {
      utf16_at[pos] = units;
      units += utf16_units(next_code_point(segment, pos));
    }
    utf16_at[segment.size()] = units;
  }
  auto units_at = [&](uint32_t offset) { return ascii ? units_base + offset : utf16_at[offset]; };
  auto starts_character = [&](uint32_t offset) { return ascii || utf16_at[offset] != UINT32_MAX; };

  std::vector<uint32_t>& bounds = scratch.bounds;
  bounds.clear();
  bounds.push_back(0);
  for (const ShapedGlyph& g : shaped) {
    // In order, equal clusters are neighbours: dropping repeats here leaves
    // what the sort and unique below would.
    if (g.cluster > 0 && g.cluster < segment.size() && (!in_order || g.cluster != bounds.back()) &&
        starts_character(g.cluster)) {
      bounds.push_back(g.cluster);
    }
  }
  if (bounds.back() != segment.size()) bounds.push_back(static_cast<uint32_t>(segment.size()));
  if (!in_order) {
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  }

  // Glyph indices grouped by cluster, shaper order kept within a cluster.
  std::vector<uint32_t>& order = scratch.order;
  if (!in_order) {
    order.resize(shaped.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t l, uint32_t r) { return shaped[l].cluster < shaped[r].cluster; });
  }
  auto glyph = [&](size_t k) -> const ShapedGlyph& { return in_order ? shaped[k] : shaped[order[k]]; };
  size_t next_glyph = 0;

  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    const uint32_t a = bounds[i];
    const uint32_t b = bounds[i + 1];
    MeasuredPiece& piece = out.pieces.emplace_back();
    piece.text = std::string_view(segment.data() + a, b - a);
    piece.style = &style;
    piece.runIndex = ctx.index;
    piece.start = units_at(a);
    piece.end = units_at(b);
    while (next_glyph < shaped.size() && glyph(next_glyph).cluster < a) ++next_glyph;
    float w = 0;
    const size_t first_glyph = out.glyphs.size();
    for (; next_glyph < shaped.size() && glyph(next_glyph).cluster == a; ++next_glyph) {
      const ShapedGlyph& g = glyph(next_glyph);
      out.glyphs.push_back({g.glyph, piece.start, w, g.x_advance, g.x_offset, g.y_offset});
      w += g.x_advance;
    }
    piece.glyph_begin = static_cast<uint32_t>(first_glyph);
    piece.glyph_count = static_cast<uint32_t>(out.glyphs.size() - first_glyph);
    if (const FamilyMetrics* row = style.entry.advance_override) {
      if (auto width = override_width(*row, piece.text, px)) w = *width;
    }
    piece.trailingSpace = trailing_space(spacing, w);
    piece.width = w + piece.trailingSpace;
    const auto paragraph_offset = static_cast<uint32_t>(ctx.paragraph_offset + seg_start + b);
    if (const LineBreakOpportunity* opportunity = ctx.opportunities.at(paragraph_offset)) {
      piece.breakAfter = true;
      piece.mandatoryAfter = opportunity->mandatory;
    }
  }
  return std::nullopt;
}

}  // namespace

float shaping_size_px(const ResolvedRunStyle& style, float font_scale) {
  return scaled_size_pt(style.size_pt, font_scale) * 96.0f / 72.0f;
}

display::LayoutResult<MeasuredPieces> measure_paragraph_pieces(const FontStore& store,
                                                               const std::vector<ResolvedRun>& runs,
                                                               float font_scale) {
  std::string text;
  for (const ResolvedRun& run : runs) text += run.text;
  const BreakOpportunities opportunities = collect_break_opportunities(text, store.line_breaker());
  OpportunityCursor cursor(opportunities);
  SegmentScratch scratch;

  MeasuredPieces pieces;
  // About one piece and one glyph a byte: a Latin paragraph needs no
  // regrowth, and growth past it stays geometric.
  pieces.pieces.reserve(text.size() + 1);
  pieces.glyphs.reserve(text.size() + 1);
  size_t paragraph_offset = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const ResolvedRun& run = runs[r];
    const RunContext ctx{run, r, paragraph_offset, cursor, scratch};
    const std::string_view run_text = run.text;
    size_t segment_start = 0;
    uint32_t segment_units = 0;
    uint32_t units_before = 0;  // UTF-16 units of the run before `pos`
    for (size_t pos = 0; pos < run_text.size();) {
      const size_t at = pos;
      const char32_t c = next_code_point(run_text, pos);
      if (c == '\t' || c == '\n') {
        if (auto error = measure_segment(store, ctx, segment_start, at, segment_units, font_scale, pieces)) {
          return *error;
        }
        MeasuredPiece control;
        control.text = run_text.substr(at, 1);
        control.style = &run.style;
        control.runIndex = r;
        control.start = run.utf16Start + units_before;
        control.end = control.start + 1;
        control.breakAfter = true;
        control.mandatoryAfter = c == '\n';
        control.isTab = c == '\t';
        pieces.pieces.push_back(std::move(control));
        segment_start = pos;
        segment_units = units_before + 1;
      }
      units_before += utf16_units(c);
    }
    if (auto error = measure_segment(store, ctx, segment_start, run_text.size(), segment_units, font_scale, pieces)) {
      return *error;
    }
    paragraph_offset += run_text.size();
  }
  // The glyph block no longer grows: turn each piece's offset into a view.
  for (MeasuredPiece& piece : pieces.pieces) {
    piece.glyphs = std::span<const display::PlacedGlyph>(pieces.glyphs).subspan(piece.glyph_begin, piece.glyph_count);
  }
  return pieces;
}

}  // namespace vmq::text

/*
 * Turns font units into pixel ascent and descent. For a run, the size is first scaled for autofit
 * and converted from points to pixels; then either the reference row or the face's own metrics
 * supply the heights.
 */
#include "text/metrics/line_metrics.h"

#include <algorithm>
#include <cmath>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/metrics/family_metrics.h"
#include "text/resolve/run_style.h"

namespace vmq::text {

namespace {

// ulCodePageRange1 bits 17-20: Japanese, simplified Chinese, Korean
// Wansung, traditional Chinese.
constexpr uint32_t kEastAsianCodePages = 0xFu << 17;

}  // namespace

LineMetrics line_metrics(const FaceMetrics& m, float size) {
  // Written as a negation so that NaN is rejected as well.
  if (!(size > 0) || !std::isfinite(size) || m.units_per_em == 0) return {};
  size = std::min(size, kMaxMetricsSizePx);
  const float scale = size / static_cast<float>(m.units_per_em);
  const int extent = int{m.hhea_ascender} - int{m.hhea_descender};
  if ((m.code_page_range_1 & kEastAsianCodePages) != 0 && extent > 0) {
    // The single-precision value of 1.3 - 1, as a 1.3 line factor gives it.
    const float extra = static_cast<float>(extent) * 0.29999995f * 0.5f;
    return {(static_cast<float>(m.hhea_ascender) + extra) * scale,
            (extra - static_cast<float>(m.hhea_descender)) * scale, 0};
  }
  // The line gap is counted above the baseline; the clamps keep odd metrics from giving negative
  // heights.
  const int ascent = std::max(0, int{m.hhea_ascender} + int{m.hhea_line_gap});
  const int descent = std::max(0, -int{m.hhea_descender});
  return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale, 0};
}

float scaled_size_pt(float size_pt, float font_scale) {
  if (font_scale >= 1) return size_pt;
  const double scaled = std::round(static_cast<double>(font_scale) * static_cast<double>(size_pt));
  // At scale 0.5, 11 pt becomes 5.5 and rounds to 6. A NaN product fails the comparison and gives
  // 1.
  return scaled >= 1 ? static_cast<float>(scaled) : 1.0f;
}

display::LayoutResult<LineMetrics> run_line_metrics(const FontStore& store, const ResolvedRunStyle& style,
                                                    float font_scale) {
  const float px = scaled_size_pt(style.metrics_size_pt, font_scale) * 96.0f / 72.0f;
  // Tested before the store lookup, so a run with an override needs no face. Row values are
  // thousandths of an em.
  if (const FamilyMetrics* row = style.entry.vertical_override) {
    return LineMetrics{px / 1000.0f * static_cast<float>(std::max(0, row->ascent + row->line_gap)),
                       px / 1000.0f * static_cast<float>(std::max(0, -row->descent)), 0};
  }
  const FaceRecord* face = store.face(style.entry.origin_face);
  if (face == nullptr) {
    return display::LayoutError::font_error(format_font_store_error(FontStoreError::unknown_font_id()));
  }
  return line_metrics(face->metrics(), px);
}

}  // namespace vmq::text

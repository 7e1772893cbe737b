// Ascent and descent of a face at a pixel size, with a taller line for East
// Asian faces, and of a resolved run, honouring the autofit scale and the
// reference metrics that stand in for a face that does not match its family.
#pragma once

#include "display/layout_error.h"
#include "text/font_store/face_metrics.h"

namespace vmq::text {

class FontStore;
struct ResolvedRunStyle;

struct LineMetrics {
  float ascent = 0;
  float descent = 0;   // positive downwards
  float line_gap = 0;  // always 0: a face's line gap, where used, is in the ascent

  bool operator==(const LineMetrics&) const = default;
};

// Sizes above this are measured at it.
inline constexpr float kMaxMetricsSizePx = 2184;

// Zeros for a size that is not positive and finite, or unitsPerEm 0.
LineMetrics line_metrics(const FaceMetrics& metrics, float size_px);

// A size in points under the autofit scale: unchanged from scale 1 up,
// otherwise the scaled size rounded half away from zero, at least 1.
float scaled_size_pt(float size_pt, float font_scale);

// Fails only for a face id the store does not hold.
display::LayoutResult<LineMetrics> run_line_metrics(const FontStore& store, const ResolvedRunStyle& style,
                                                    float font_scale);

}  // namespace vmq::text

// layout_chart_label: one chart title, axis label, data label or legend
// entry as a finished textBox primitive of one paragraph and one line, so
// hosts and painting treat chart text like any other text.
#pragma once

#include <cstdint>
#include <string>

#include "display/layout_context.h"
#include "display/layout_error.h"
#include "display/records/primitive.h"
#include "text/resolve/text_theme.h"

namespace vmq::text {
class FontStore;
}

namespace vmq::render {

struct ChartLabelRequest {
  std::string family;  // possibly a theme reference ("+mn-lt")
  double size = 0;     // px
  double letter_spacing = 0;  // px between clusters
  uint16_t weight = 400;      // 600 and up is bold
  bool italic = false;
  std::string text;   // UTF-8
  std::string color;  // colour text, copied to the runs
  double x = 0;       // left edge of the label area
  double baseline = 0;
  double width = 0;  // of the label area
  double rotation = 0;
  uint32_t object_id = 0;
  bool centered = false;
};

// What one chart's labels share: the store, the theme, the chart frame's
// shape id and the render's substitution log.
struct ChartLabelContext {
  const text::FontStore& store;
  text::TextTheme theme;
  std::string shape_id;
  display::SubstitutionLog& log;
};

// NoFontRegistered when no face answers; a font error when shaping fails.
display::LayoutResult<display::Primitive> layout_chart_label(const ChartLabelContext& context,
                                                             const ChartLabelRequest& request);

}  // namespace vmq::render

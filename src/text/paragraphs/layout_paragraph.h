// LayoutParagraph: the one shape text layout takes its input in, whether the
// text came from a model text body (inherited master and layout shapes,
// table cells of the package) or from a story of the deck document. Only the
// paragraph's own alignment, bullet and level travel with it; everything
// else is resolved later through the frame's style chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/text/bullet.h"
#include "pptx/model/text/run_properties.h"
#include "pptx/model/text/text_paragraph.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::text {

// A run's text (after field substitution) and its own formatting, every
// field optional; the same record as a story paragraph's run.
using LayoutRun = pptx::RunView;

struct LayoutParagraph {
  std::vector<LayoutRun> runs;           // may be empty
  std::optional<std::string> alignment;  // as stored ("l", "ctr", "just", ...); absent inherits
  std::optional<pptx::Bullet> bullet;    // absent inherits
  uint32_t level = 0;

  bool operator==(const LayoutParagraph&) const = default;
};

// The formatting of a layout run from model run properties: the colour
// resolved against the theme (a hyperlink without one takes the theme's
// hyperlink colour), a hyperlink underlined unless it says otherwise.
pptx::TextStyle resolve_run_properties(const pptx::RunProperties& properties,
                                       const drawingml::ThemeColorsView& colors);

// One layout paragraph per model paragraph; slide-number fields show
// `slide_number`.
std::vector<LayoutParagraph> collect_layout_paragraphs(const std::vector<pptx::TextParagraph>& paragraphs,
                                                       int64_t slide_number,
                                                       const drawingml::ThemeColorsView& colors);

// One layout paragraph per story paragraph; a bullet text that does not
// read as a bullet leaves the paragraph without a bullet of its own.
std::vector<LayoutParagraph> parse_paragraph_bullets(const std::vector<pptx::ParagraphView>& rows);

}  // namespace vmq::text

// Run preparation: the layout runs of one paragraph become resolved runs:
// each gets its style, capital letters are applied (small capitals as
// upper case at 0.8 of the size), and in a right-to-left paragraph runs are
// cut where the writing direction changes. Each resolved run carries the
// UTF-16 offset its text starts at in the frame's text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/layout_context.h"
#include "display/layout_error.h"
#include "text/paragraphs/layout_paragraph.h"
#include "text/paragraphs/resolved_paragraph.h"
#include "text/resolve/text_theme.h"

namespace vmq::text {

class FontStore;

struct RunPreparation {
  const pptx::RunProperties* default_run = nullptr;  // the paragraph's effective default run
  bool rtl = false;
  // The run an empty paragraph (no runs at all) is measured with: its end
  // properties as the style chain gives them, with an empty text.
  LayoutRun empty_paragraph_run;
};

// Appends the paragraph's resolved runs (at least one) and advances
// `utf16_offset` by the UTF-16 length of the source texts. NoFontRegistered
// when no face answers.
display::LayoutStatus prepare_paragraph_runs(const FontStore& store, const TextTheme& theme,
                                             const std::vector<LayoutRun>& runs, const RunPreparation& preparation,
                                             display::SubstitutionLog& log, uint32_t& utf16_offset,
                                             std::vector<ResolvedRun>& out);

// The language rule of upper-casing: a language that begins with "tr" or
// "az" (any case, at least two characters) maps i to U+0130.
bool turkic_language(const std::optional<std::string>& language);

}  // namespace vmq::text

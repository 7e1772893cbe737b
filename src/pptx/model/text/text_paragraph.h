// TextParagraph, TextRun and TextStyleSet. A field or a line break inside a
// paragraph is a run too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pptx/model/text/paragraph_properties.h"
#include "pptx/model/text/run_properties.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct TextRun {
  std::string text;  // a line break holds "\n"
  RunProperties properties;
  std::optional<std::string> field_id;
  std::optional<std::string> field_type;  // "slidenum", ...
  bool line_break = false;

  bool operator==(const TextRun&) const = default;
};

struct TextParagraph {
  ParagraphProperties properties;
  std::vector<TextRun> runs;
  Boxed<RunProperties> end_properties;

  bool operator==(const TextParagraph&) const = default;
};

// A slide master's text styles, each a list of list-style levels.
struct TextStyleSet {
  ListStyleLevels title;
  ListStyleLevels body;
  ListStyleLevels other;

  bool operator==(const TextStyleSet&) const = default;
};

}  // namespace vmq::pptx

// ResolvedParagraphs: the paragraphs of one text area as line breaking takes
// them: styled runs with their UTF-16 start offsets, and every paragraph
// setting converted to pixels and codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/records/text_records.h"
#include "pptx/model/text/bullet.h"
#include "text/resolve/run_style.h"

namespace vmq::text {

struct ResolvedRun {
  std::string text;  // UTF-8, after capital-letter mapping
  ResolvedRunStyle style;
  uint32_t utf16Start = 0;  // offset of the run's first unit in the frame's text

  bool operator==(const ResolvedRun&) const = default;
};

struct ResolvedParagraph {
  std::optional<pptx::LineSpacing> lineSpacing;
  std::optional<pptx::LineSpacing> spaceBefore;
  std::optional<pptx::LineSpacing> spaceAfter;
  std::vector<float> tabStops;  // px from the text area's left edge, ascending
  std::vector<ResolvedRun> runs;  // never empty
  std::optional<std::string> bulletText;
  std::optional<ResolvedRunStyle> bulletStyle;  // present exactly when bulletText is
  uint32_t level = 0;
  float marginLeft = 0;
  float marginRight = 0;
  float lineSpaceReduction = 0;  // 0 .. 0.9
  float indent = 0;              // first-line indent; negative hangs
  float defaultTabSize = 96;     // at least 1
  bool alignmentJust = false;    // plain "just" (not the distributed kinds)
  bool rtl = false;
  display::TextAlign alignment = display::TextAlign::left;

  bool operator==(const ResolvedParagraph&) const = default;
};

struct ResolvedParagraphs {
  std::vector<ResolvedParagraph> paragraphs;
  // Whether the space before the first and after the last paragraph count.
  bool spaceFirstLastPara = false;

  bool operator==(const ResolvedParagraphs&) const = default;
};

}  // namespace vmq::text

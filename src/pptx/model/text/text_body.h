// TextBody: the text of a shape or table cell with its body-level settings.
// Absent settings are taken from the layout, then the master, then defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pptx/model/text/paragraph_properties.h"
#include "pptx/model/text/text_paragraph.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct AutofitNone {
  bool operator==(const AutofitNone&) const = default;
};
struct AutofitShape {
  bool operator==(const AutofitShape&) const = default;
};
struct AutofitNormal {
  std::optional<double> font_scale;  // fractions, 1 = 100 %
  std::optional<double> line_space_reduction;
  bool operator==(const AutofitNormal&) const = default;
};

// Alternatives in tag order: "none", "shape", "normal".
struct TextAutofit : std::variant<AutofitNone, AutofitShape, AutofitNormal> {
  using variant::variant;
};

enum class TextOverflow : uint8_t { Overflow, Clip, Ellipsis };

struct TextBody {
  std::optional<std::string> anchor;    // "t", "ctr", "b", ...
  std::optional<std::string> vertical;  // "horz", "vert", "eaVert", ...
  std::optional<bool> compat_line_spacing;
  std::optional<bool> space_first_last_para;
  std::optional<TextAutofit> autofit;
  std::optional<bool> wrap;
  std::optional<TextOverflow> vertical_overflow;
  std::optional<TextOverflow> horizontal_overflow;
  std::optional<int64_t> inset_left;  // EMU
  std::optional<int64_t> inset_top;
  std::optional<int64_t> inset_right;
  std::optional<int64_t> inset_bottom;
  ListStyleLevels list_style;
  Boxed<ParagraphProperties> default_list_style;
  std::vector<TextParagraph> paragraphs;

  bool operator==(const TextBody&) const = default;
};

}  // namespace vmq::pptx

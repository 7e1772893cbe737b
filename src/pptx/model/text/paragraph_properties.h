// ParagraphProperties: the formatting of one paragraph or one list-style
// level. Apart from `level` every field is optional and unset means
// "inherited".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pptx/model/text/bullet.h"
#include "pptx/model/text/bullet_style.h"
#include "pptx/model/text/run_properties.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct ParagraphProperties {
  std::optional<std::string> alignment;  // "l", "ctr", "r", "just", ... kept unchecked
  uint32_t level = 0;                    // outline level, 0 = first
  std::optional<int64_t> margin_left;    // EMU
  std::optional<int64_t> margin_right;   // EMU
  std::optional<int64_t> indent;         // EMU; negative hangs the first line
  std::optional<Bullet> bullet;
  std::optional<LineSpacing> line_spacing;
  std::optional<LineSpacing> space_before;
  std::optional<LineSpacing> space_after;
  std::optional<BulletFont> bullet_font;
  Boxed<BulletColor> bullet_color;
  std::optional<BulletSize> bullet_size;
  std::optional<int64_t> default_tab_size;        // EMU
  std::optional<std::vector<int64_t>> tab_stops;  // EMU; empty list != unset
  std::optional<bool> rtl;
  Boxed<RunProperties> default_run;

  bool operator==(const ParagraphProperties&) const = default;
};

// Entry n holds outline level n+1; as read from a package, empty or nine.
using ListStyleLevels = std::vector<ParagraphProperties>;

}  // namespace vmq::pptx

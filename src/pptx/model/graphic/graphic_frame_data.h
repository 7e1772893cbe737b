// GraphicFrameData: what a graphic frame shows: a table, a chart, a
// diagram, or an unknown graphic (with an embedded object's preview).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pptx/model/picture/picture.h"
#include "pptx/model/table/table.h"
#include "values/boxed.h"

namespace vmq::pptx {

struct ChartReference {
  std::string relationship_id;
  std::optional<std::string> part_path;  // none when the relationship did not resolve

  bool operator==(const ChartReference&) const = default;
};

struct DiagramReference {
  std::vector<std::string> relationship_ids;
  std::optional<std::string> drawing_part_path;

  bool operator==(const DiagramReference&) const = default;
};

struct UnknownGraphic {
  std::optional<std::string> uri;
  Boxed<Picture> picture;  // an OLE object's preview picture

  bool operator==(const UnknownGraphic&) const = default;
};

// Alternatives in tag order: "table", "chart", "diagram", "unknown".
struct GraphicFrameData : std::variant<Table, ChartReference, DiagramReference, UnknownGraphic> {
  using variant::variant;
};

}  // namespace vmq::pptx

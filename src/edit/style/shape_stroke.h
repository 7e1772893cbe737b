// ShapeStroke: the outline an edit asks for: a colour and a width in
// points, each optional.
#pragma once

#include <optional>
#include <string>

namespace vmq::edit {

struct ShapeStroke {
  std::optional<std::string> color;
  std::optional<double> widthPt;

  bool operator==(const ShapeStroke&) const = default;
};

}  // namespace vmq::edit

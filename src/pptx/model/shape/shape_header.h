// ShapeHeader: the members every shape-tree node carries first. In JSON its
// keys stand in the node's own object, beside "kind".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pptx/model/shape/placeholder.h"
#include "pptx/model/shape/transform.h"

namespace vmq::pptx {

struct ShapeHeader {
  uint32_t id = 0;
  std::string name;
  std::optional<std::string> description;
  bool hidden = false;
  std::optional<Placeholder> placeholder;
  ShapeTransform transform;

  bool operator==(const ShapeHeader&) const = default;
};

}  // namespace vmq::pptx

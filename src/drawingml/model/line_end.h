// LineEnd: the decoration at one end of a line ("headEnd" / "tailEnd" of an
// outline). Texts are kept exactly as they came.
#pragma once

#include <optional>
#include <string>

namespace vmq::drawingml {

struct LineEnd {
  std::string type = "none";          // "none", "triangle", "arrow", ...
  std::optional<std::string> width;   // "sm", "med", "lg"; unset is medium
  std::optional<std::string> length;  // same size words

  bool operator==(const LineEnd&) const = default;
};

}  // namespace vmq::drawingml

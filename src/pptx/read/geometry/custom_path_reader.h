// The "pathLst" of a "custGeom" into unit-coordinate paths, with every
// "arcTo" turned into cubic segments. Any flaw empties the whole result.
#pragma once

#include <optional>
#include <vector>

#include "pptx/model/geometry/custom_geometry_path.h"
#include "pptx/read/geometry/geometry_reader.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Most commands all paths of one shape may emit together.
inline constexpr size_t kPathCommandBudget = 2048;

std::vector<CustomGeometryPath> read_custom_geometry_paths(const XmlElement& cust_geom, std::optional<ShapeSize> size);

}  // namespace vmq::pptx::read

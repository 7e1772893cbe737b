// The parse limits of the fuzz targets that load whole packages: small, so
// that each run stays quick and the limit paths are reached.
#pragma once

#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::fuzzing {

inline ParseLimits package_limits() {
  ParseLimits limits;
  limits.max_xml_bytes = 1 << 22;
  limits.max_xml_events = 200000;
  limits.max_relationships = 2000;
  return limits;
}

}  // namespace vmq::pptx::fuzzing

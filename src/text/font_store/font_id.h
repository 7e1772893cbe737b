// FontId and FamilyEntry: how layout names a registered face, and what a
// family lookup answers with.
#pragma once

#include <cstdint>
#include <string>

namespace vmq::text {

struct FamilyMetrics;

// Index into a store's face list, in registration order from 0; valid for
// the store's life.
using FontId = uint32_t;

struct FamilyEntry {
  std::string name;  // as registered, trimmed, case kept
  std::string key;   // trimmed, lower case
  // The built-in reference row of the family and style, when the face's
  // advance widths (respectively ascent, descent and line gap) differ from it.
  const FamilyMetrics* advance_override = nullptr;
  const FamilyMetrics* vertical_override = nullptr;
  FontId face = 0;
  FontId origin_face = 0;  // whose vertical metrics serve the entry

  bool operator==(const FamilyEntry&) const = default;
};

}  // namespace vmq::text

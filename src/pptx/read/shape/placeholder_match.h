// Whether two placeholders are the same placeholder slot (a slide's and its
// layout's or master's counterpart). Symmetric.
#pragma once

#include "pptx/model/shape/placeholder.h"

namespace vmq::pptx {

bool placeholder_type_eq(const Placeholder& a, const Placeholder& b);

}  // namespace vmq::pptx

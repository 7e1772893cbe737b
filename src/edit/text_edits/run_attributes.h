// A run style as the formatting attributes of a story's text.
#pragma once

#include "crdt/types/types.h"
#include "edit/style/text_style.h"
#include "edit/style/text_style_patch.h"

namespace vmq::edit {

// All nine attributes in their stored order, null where the style has no
// value: text inserted with them carries exactly the style.
crdt::Attrs full_run_attributes(const TextStyle& style);

// Only the patch's set members, in the stored order.
crdt::Attrs patch_run_attributes(const TextStylePatch& patch);

// The style (or patch) with its colour in the stored spelling ("#" and six
// upper-case digits). Callers have validated the colour.
TextStyle stored_style(TextStyle style);
TextStylePatch stored_patch(TextStylePatch patch);

}  // namespace vmq::edit

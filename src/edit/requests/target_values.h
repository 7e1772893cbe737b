// Targets as values inside answers assembled before they are written (step
// receipts, previews, issues, range anchors). The values keep their keys in
// byte order, so a range reads "end", "kind", "shapeId", "slideId",
// "start", "storyId". The direct writers of the codecs (request_json.h)
// keep declaration order instead.
#pragma once

#include <string_view>

#include "edit/requests/targets.h"
#include "json/sorted_value.h"

namespace vmq::edit {

// {"kind": ..., and the target's fields}; a search's "within" holds the
// story's three ids without a kind.
json::SortedValue edit_target_to_json(const EditTarget& target);

// The range's five fields beside the caller's tag entry.
json::SortedValue text_range_to_json(const TextRange& range, std::string_view tag_key, std::string_view tag_value);

}  // namespace vmq::edit

// The one way the writer follows a source relationship to a part it is going
// to patch or drop (comments, comment authors, notes slides). Relationship
// targets come from the file, so the part found must be a source part of
// the expected content type, and never the presentation part, a slide, the
// content types part or a relationships part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

struct ExpectedPart {
  std::string_view label;  // "comments": "... is not a comments part"
  std::vector<std::string_view> content_types;
};

// The part named by the first relationship of `relationship_type` of the
// source part `from_part`; none when it has no such relationship or the
// relationship has no resolved target. Any other target fails with
// "could not write {from_part}: {label} relationship target {target} is not
// a {label} part".
opc::PackageResult<std::optional<std::string>> related_part(SaveState& state, std::string_view from_part,
                                                            std::string_view relationship_type,
                                                            const ExpectedPart& expected);

}  // namespace vmq::pptx::write

// A slide's comments part in the deck's comment form: written whole for a
// slide that has none, or patched by splices into the existing part, so that
// everything the writer does not touch stays byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/write/comment_patch.h"
#include "pptx/write/save_plan.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::write {

std::string write_comments_part(CommentFlavor flavour, const std::vector<SaveComment>& entries, uint32_t slide_id);

opc::PackageResult<std::string> patch_comments_part(std::string_view bytes, std::string_view part, CommentFlavor flavour,
                                                    const std::vector<SaveComment>& entries, uint32_t slide_id,
                                                    ParseBudget& budget);

// One comment element with its own namespace declarations, for splicing.
XmlElement new_comment_element(const SaveComment& entry, CommentFlavor flavour, bool top_level, uint32_t slide_id);

}  // namespace vmq::pptx::write

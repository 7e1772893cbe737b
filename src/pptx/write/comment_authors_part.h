// The deck's comment authors part in its comment form: written whole, or
// patched by splices (new authors appended, a legacy "lastIdx" raised) so
// that the rest of the part stays byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::write {

std::string write_comment_authors(const std::vector<CommentAuthor>& authors, CommentFlavor flavour);

opc::PackageResult<std::string> patch_comment_authors(std::string_view bytes, std::string_view part,
                                                      const std::vector<CommentAuthor>& authors, CommentFlavor flavour,
                                                      ParseBudget& budget);

}  // namespace vmq::pptx::write

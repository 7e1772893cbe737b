// The comment rows a freshly opened deck holds, computed from the source
// package alone; saving compares them with the live rows to tell whether
// the comments changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "edit/comments/comment_rows.h"
#include "pptx/model/package/package_parts.h"

namespace vmq::edit {

// slide_ids: source slide part path to the slide row id bootstrap gave it.
std::vector<CommentRow> comments_to_model(const std::vector<pptx::Comment>& comments,
                                          const std::vector<pptx::CommentAuthor>& authors,
                                          const std::map<std::string, std::string, std::less<>>& slide_ids);

}  // namespace vmq::edit

// The comments bootstrap writes, worked out once for the writer and for the
// opening snapshot read straight from the package: which comments get a row,
// under which ids, by which author and in reply to which row.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

struct CommentEntry {
  const pptx::Comment* comment = nullptr;
  std::string id;       // the row id
  std::string slide_id;
  const pptx::CommentAuthor* author = nullptr;  // null when no author has the comment's author id
  std::optional<std::string> parent_id;         // the row id of the first comment carrying its parent id
};

// Comments on slides of `slide_ids` (part path -> slide id), in package
// order; a comment on any other part gets no row.
std::vector<CommentEntry> comment_entries(const pptx::PptxPackage& package,
                                          const std::unordered_map<std::string, std::string>& slide_ids);

}  // namespace vmq::edit

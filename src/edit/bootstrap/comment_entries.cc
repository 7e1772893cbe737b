/*
 * Resolves each comment's slide, author and parent into what its row needs. The list is gone over
 * twice, since a reply may stand before its parent: first to index the ids, then to build the
 * entries.
 */
#include "edit/bootstrap/comment_entries.h"

#include <string_view>

#include "edit/schema/deck_schema.h"

namespace vmq::edit {

std::vector<CommentEntry> comment_entries(const pptx::PptxPackage& package,
                                          const std::unordered_map<std::string, std::string>& slide_ids) {
  // Own comment id -> position of the first comment carrying it.
  std::unordered_map<std::string_view, size_t> first_position;
  for (size_t k = 0; k < package.comments.size(); ++k) first_position.emplace(package.comments[k].id, k);
  std::vector<CommentEntry> entries;
  for (size_t k = 0; k < package.comments.size(); ++k) {
    const pptx::Comment& comment = package.comments[k];
    auto slide = slide_ids.find(comment.slide_part_path);
    if (slide == slide_ids.end()) continue;
    CommentEntry entry;
    entry.comment = &comment;
    // `k` counts skipped comments too, so a parent id worked out below from the parent's position
    // equals the id of the parent's own row.
    entry.id = comment_id(k, comment.id);
    entry.slide_id = slide->second;
    for (const auto& candidate : package.comment_authors) {
      if (candidate.id == comment.author_id) {
        entry.author = &candidate;
        break;
      }
    }
    if (comment.parent_id) {
      auto parent = first_position.find(*comment.parent_id);
      // A parent id that no comment carries leaves the entry without a parent.
      if (parent != first_position.end()) entry.parent_id = comment_id(parent->second, package.comments[parent->second].id);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vmq::edit

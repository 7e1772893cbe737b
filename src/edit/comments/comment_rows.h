// Comment rows of "pptx:comments": typed reads, the listing order, the
// effective-parent rule that keeps threads two levels deep, and the flavour.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

using CommentRow = pptx::CommentRow;  // the deck's view record

inline constexpr size_t kMaxCommentChain = 128;

EditResult<crdt::MapRef> comment_row(const crdt::MapRef& comments, std::string_view id);
EditResult<CommentRow> read_comment_row(const crdt::MapRef& comments, std::string_view id);
std::optional<std::string> resolve_reply_parent(const crdt::MapRef& comments, const crdt::MapRef& row);
EditResult<std::vector<std::pair<std::string, std::string>>> collect_slide_comments(crdt::Doc& doc);

// One comment of the listing: by "created" (none first), then id, then
// slide id.
struct CommentListing {
  std::optional<std::string> created;
  std::string id;
  std::string slide;
};
void sort_comment_listing(std::vector<CommentListing>& entries);
EditResult<std::vector<CommentRow>> list_comments(crdt::Doc& doc);
// true: modern; false: legacy.
EditResult<bool> read_comment_flavor(crdt::Doc& doc);
EditStatus check_modern_comments(crdt::Doc& doc);

// The key of one "pptx:comments" entry when its value is a row whose
// "slideId" is slide_id (the comments that go with a deleted slide).
std::optional<std::string> comment_id_on_slide(std::string_view key, const crdt::Value& value,
                                               std::string_view slide_id);
// The key when the entry is a row whose "parentId" is exactly comment_id.
std::optional<std::string> comment_parent_id(std::string_view key, const crdt::Value& value,
                                             std::string_view comment_id);

// The coordinate a row's float or integer value reads as: truncated,
// saturated, 0 for anything not a finite number.
int64_t comment_coordinate(const crdt::MapRef& row, std::string_view key);
// The same for a finite number.
int64_t comment_coordinate_of(double value);

// The effective parent of a row whose "parentId" is `parent`: the parent
// when the chain of parents above the row, followed through the rows that
// exist, is odd in length (threads stay two levels deep), else none.
// `parent_of(id)` gives none when there is no row `id`, else that row's own
// "parentId" (itself none when the row has none).
template <typename ParentOf>
std::optional<std::string> effective_parent_of(const std::optional<std::string>& parent, ParentOf parent_of) {
  if (!parent) return std::nullopt;
  std::set<std::string, std::less<>> visited;
  size_t count = 0;
  std::string current = *parent;
  while (true) {
    if (count >= kMaxCommentChain || visited.count(current)) return std::nullopt;
    visited.insert(current);
    std::optional<std::optional<std::string>> row = parent_of(std::string_view(current));
    if (!row) break;
    ++count;
    if (!*row) break;
    current = std::move(**row);
  }
  if (count % 2 == 1) return parent;
  return std::nullopt;
}

}  // namespace vmq::edit

#include "edit/comments/comment_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

EditError not_a_map(std::string_view id) {
  return EditError::deck_state("comment " + std::string(id) + " is not a map");
}

// Effective parent of a row whose parent text is `parent`.
std::optional<std::string> effective_parent(const crdt::MapRef& comments, const std::optional<std::string>& parent) {
  return effective_parent_of(parent, [&](std::string_view id) -> std::optional<std::optional<std::string>> {
    auto row = nested_map(comments, id);
    if (!row) return std::nullopt;
    return map_get_string(*row, "parentId");
  });
}

}  // namespace

int64_t comment_coordinate(const crdt::MapRef& row, std::string_view key) {
  auto value = map_get_number(row, key);
  if (!value) return 0;
  return comment_coordinate_of(*value);
}

void sort_comment_listing(std::vector<CommentListing>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const CommentListing& a, const CommentListing& b) {
    if (a.created != b.created) return a.created < b.created;  // none sorts first
    if (a.id != b.id) return a.id < b.id;
    return a.slide < b.slide;
  });
}

int64_t comment_coordinate_of(double value) {
  const double truncated = std::trunc(value);
  if (truncated >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (truncated <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(truncated);
}

namespace {

std::optional<std::string> key_when(std::string_view key, const crdt::Value& value, std::string_view field,
                                    std::string_view expected) {
  if (!value.is_shared() || value.branch->ref != crdt::TypeRef::Map) return std::nullopt;
  crdt::MapRef row(nullptr, value.branch);
  if (map_get_string(row, field) != expected) return std::nullopt;
  return std::string(key);
}

}  // namespace

std::optional<std::string> comment_id_on_slide(std::string_view key, const crdt::Value& value,
                                               std::string_view slide_id) {
  return key_when(key, value, "slideId", slide_id);
}

std::optional<std::string> comment_parent_id(std::string_view key, const crdt::Value& value,
                                             std::string_view comment_id) {
  return key_when(key, value, "parentId", comment_id);
}

EditResult<crdt::MapRef> comment_row(const crdt::MapRef& comments, std::string_view id) {
  auto row = nested_map(comments, id);
  if (!row) return EditError::with_text(EditErrorKind::CommentNotFound, std::string(id));
  return *row;
}

EditResult<CommentRow> read_comment_row(const crdt::MapRef& comments, std::string_view id) {
  auto row = nested_map(comments, id);
  if (!row) return not_a_map(id);
  CommentRow out;
  out.id = std::string(id);
  out.slideId = map_get_string(*row, "slideId").value_or("");
  out.author = map_get_string(*row, "author").value_or("");
  out.initials = map_get_string(*row, "initials").value_or("");
  out.text = map_get_string(*row, "text").value_or("");
  out.created = map_get_string(*row, "created");
  out.xEmu = comment_coordinate(*row, "x");
  out.yEmu = comment_coordinate(*row, "y");
  out.parentId = effective_parent(comments, map_get_string(*row, "parentId"));
  out.resolved = map_get_bool(*row, "resolved").value_or(false);
  return out;
}

std::optional<std::string> resolve_reply_parent(const crdt::MapRef& comments, const crdt::MapRef& row) {
  return effective_parent(comments, map_get_string(row, "parentId"));
}

EditResult<std::vector<std::pair<std::string, std::string>>> collect_slide_comments(crdt::Doc& doc) {
  auto comments = root_map(doc, kCommentsRoot);
  if (!comments) return comments.error();
  auto slides = root_map(doc, kSlidesRoot);
  if (!slides) return slides.error();
  std::vector<CommentListing> kept;
  if (comments->valid()) {
    for (auto& [key, value] : comments->entries()) {
      if (!value.is_shared() || value.branch->ref != crdt::TypeRef::Map) return not_a_map(key);
      crdt::MapRef row(&doc, value.branch);
      std::string slide = map_get_string(row, "slideId").value_or("");
      if (!slides->valid() || !slides->contains(slide)) continue;
      kept.push_back({map_get_string(row, "created"), key, std::move(slide)});
    }
  }
  sort_comment_listing(kept);
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(kept.size());
  for (auto& entry : kept) out.emplace_back(std::move(entry.id), std::move(entry.slide));
  return out;
}

EditResult<std::vector<CommentRow>> list_comments(crdt::Doc& doc) {
  auto pairs = collect_slide_comments(doc);
  if (!pairs) return pairs.error();
  auto comments = root_map(doc, kCommentsRoot);
  std::vector<CommentRow> rows;
  for (const auto& [id, slide] : *pairs) {
    auto row = read_comment_row(*comments, id);
    if (!row) return row.error();
    rows.push_back(std::move(*row));
  }
  return rows;
}

EditResult<bool> read_comment_flavor(crdt::Doc& doc) {
  auto meta = root_map(doc, kMetaRoot);
  if (!meta) return meta.error();
  return meta->valid() && map_get_string(*meta, "commentFlavor") == "modern";
}

EditStatus check_modern_comments(crdt::Doc& doc) {
  auto modern = read_comment_flavor(doc);
  if (!modern) return modern.error();
  if (!*modern) {
    return EditError::with_text(EditErrorKind::InvalidComment,
                                "legacy comments carry no replies or status; switch the deck to modern comments");
  }
  return std::nullopt;
}

}  // namespace vmq::edit

#include "edit/comments/comments_to_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

// The value a coordinate reads back as after being stored as a float.
int64_t through_float(int64_t value) {
  const double stored = static_cast<double>(value);
  if (stored >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (stored <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(stored);
}

// The effective-parent rule of the live rows, over id -> raw parent.
std::optional<std::string> effective_parent(const std::map<std::string, std::optional<std::string>>& parents,
                                            const std::optional<std::string>& parent) {
  if (!parent) return std::nullopt;
  std::set<std::string> visited;
  size_t count = 0;
  std::string current = *parent;
  while (true) {
    if (count >= kMaxCommentChain || visited.count(current)) return std::nullopt;
    visited.insert(current);
    auto found = parents.find(current);
    if (found == parents.end()) break;
    ++count;
    if (!found->second) break;
    current = *found->second;
  }
  if (count % 2 == 1) return parent;
  return std::nullopt;
}

}  // namespace

std::vector<CommentRow> comments_to_model(const std::vector<pptx::Comment>& comments,
                                          const std::vector<pptx::CommentAuthor>& authors,
                                          const std::map<std::string, std::string, std::less<>>& slide_ids) {
  std::vector<CommentRow> rows;
  if (slide_ids.empty()) return rows;
  // First position of each comment id, for parents.
  std::unordered_map<std::string, size_t> first_position;
  for (size_t i = 0; i < comments.size(); ++i) first_position.emplace(comments[i].id, i);
  std::map<std::string, std::optional<std::string>> raw_parents;
  for (size_t i = 0; i < comments.size(); ++i) {
    const auto& comment = comments[i];
    auto slide = slide_ids.find(comment.slide_part_path);
    if (slide == slide_ids.end()) continue;
    CommentRow row;
    row.id = comment_id(i, comment.id);
    row.slideId = slide->second;
    auto author = std::find_if(authors.begin(), authors.end(),
                               [&](const pptx::CommentAuthor& a) { return a.id == comment.author_id; });
    if (author != authors.end()) {
      row.author = author->name;
      row.initials = author->initials;
    }
    row.text = comment.text;
    row.created = comment.created;
    row.xEmu = through_float(comment.x_emu);
    row.yEmu = through_float(comment.y_emu);
    row.resolved = comment.status == "resolved";
    std::optional<std::string> raw;
    if (comment.parent_id) {
      auto parent = first_position.find(*comment.parent_id);
      if (parent != first_position.end()) raw = comment_id(parent->second, *comment.parent_id);
    }
    raw_parents[row.id] = raw;
    rows.push_back(std::move(row));
  }
  for (auto& row : rows) row.parentId = effective_parent(raw_parents, raw_parents[row.id]);
  std::stable_sort(rows.begin(), rows.end(), [](const CommentRow& a, const CommentRow& b) {
    if (a.created != b.created) return a.created < b.created;
    return a.id < b.id;
  });
  return rows;
}

}  // namespace vmq::edit

#include "edit/comments/comment_writes.h"

#include <vector>

#include "edit/comments/comment_rows.h"
#include "edit/ops/edit_transaction.h"
#include "edit/ops/element_ids.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

using crdt::Any;

EditError invalid_comment(std::string why) {
  return EditError::with_text(EditErrorKind::InvalidComment, std::move(why));
}

// Author, initials, text and created, in this order, then the text itself.
EditStatus check_comment_text(const CommentText& comment, std::string_view empty_text) {
  for (const std::string* field : {&comment.author, &comment.initials, &comment.text, &comment.created}) {
    if (auto bad = check_xml_text(*field)) return bad;
  }
  if (comment.text.empty()) return invalid_comment(std::string(empty_text));
  return std::nullopt;
}

// Writes the row's keys in their fixed order; a reply carries "parentId".
void write_comment_row(crdt::Transaction& txn, crdt::MapRef& comments, const std::string& id,
                       const std::string& slide_id, const CommentText& comment, int64_t x, int64_t y,
                       const std::string* parent_id) {
  crdt::MapRef row = comments.set_map(txn, id);
  row.set(txn, "id", Any::string(id));
  row.set(txn, "slideId", Any::string(slide_id));
  row.set(txn, "author", Any::string(comment.author));
  row.set(txn, "initials", Any::string(comment.initials));
  row.set(txn, "text", Any::string(comment.text));
  row.set(txn, "created", Any::string(comment.created));
  row.set(txn, "x", Any::number(static_cast<double>(x)));
  row.set(txn, "y", Any::number(static_cast<double>(y)));
  if (parent_id != nullptr) row.set(txn, "parentId", Any::string(*parent_id));
  row.set(txn, "resolved", Any::boolean(false));
}

// Runs `write(txn)` as one comment change: an undo step of its own.
template <typename Result, typename Write>
EditResult<Result> comment_transaction(EditSession& session, OriginKind origin, Write write) {
  return run_edit(session, origin, UndoCapture::OwnStep,
                  [&](EditTransaction& edit) -> EditResult<Result> { return write(edit.txn()); });
}

EditResult<crdt::MapRef> comments_root(crdt::Transaction& txn) {
  auto comments = root_map_mut(txn, kCommentsRoot);
  if (!comments) return comments.error();
  if (!comments->valid()) return EditError::deck_state("missing pptx:comments");
  return *comments;
}

}  // namespace

std::string comment_flavor_name(bool modern) { return modern ? "modern" : "legacy"; }

EditResult<CommentChange> add_comment(EditSession& session, OriginKind origin, std::string_view slide_id,
                                      const CommentText& comment, int64_t x, int64_t y) {
  if (auto bad = check_comment_text(comment, "comment text is empty")) return *bad;
  const std::string id = mint_element_id(session, ElementKind::Comment);
  return comment_transaction<CommentChange>(session, origin, [&](crdt::Transaction& txn) -> EditResult<CommentChange> {
    auto slide = slide_row_mut(txn, slide_id);
    if (!slide) return slide.error();
    auto comments = comments_root(txn);
    if (!comments) return comments.error();
    const std::string slide_text(slide_id);
    write_comment_row(txn, *comments, id, slide_text, comment, x, y, nullptr);
    return CommentChange{id, slide_text, std::nullopt, false};
  });
}

EditResult<CommentChange> reply_to_comment(EditSession& session, OriginKind origin, std::string_view comment_id,
                                           const CommentText& reply) {
  if (auto bad = check_comment_text(reply, "reply text is empty")) return *bad;
  const std::string id = mint_element_id(session, ElementKind::Comment);
  return comment_transaction<CommentChange>(session, origin, [&](crdt::Transaction& txn) -> EditResult<CommentChange> {
    if (auto legacy = check_modern_comments(txn.doc())) return *legacy;
    auto comments = comments_root(txn);
    if (!comments) return comments.error();
    auto parent = comment_row(*comments, comment_id);
    if (!parent) return parent.error();
    if (resolve_reply_parent(*comments, *parent)) return invalid_comment("replies cannot be nested below a reply");
    const std::string slide_id = map_get_string(*parent, "slideId").value_or("");
    const std::string parent_id(comment_id);
    write_comment_row(txn, *comments, id, slide_id, reply, 0, 0, &parent_id);
    return CommentChange{id, slide_id, parent_id, false};
  });
}

EditResult<CommentChange> set_comment_status(EditSession& session, OriginKind origin, std::string_view comment_id,
                                             bool resolved) {
  return comment_transaction<CommentChange>(session, origin, [&](crdt::Transaction& txn) -> EditResult<CommentChange> {
    if (auto legacy = check_modern_comments(txn.doc())) return *legacy;
    auto comments = comments_root(txn);
    if (!comments) return comments.error();
    auto row = comment_row(*comments, comment_id);
    if (!row) return row.error();
    CommentChange change{std::string(comment_id), map_get_string(*row, "slideId").value_or(""),
                         resolve_reply_parent(*comments, *row), resolved};
    row->set(txn, "resolved", Any::boolean(resolved));
    return change;
  });
}

EditResult<CommentChange> remove_comment(EditSession& session, OriginKind origin, std::string_view comment_id) {
  return comment_transaction<CommentChange>(session, origin, [&](crdt::Transaction& txn) -> EditResult<CommentChange> {
    auto comments = comments_root(txn);
    if (!comments) return comments.error();
    auto row = comment_row(*comments, comment_id);
    if (!row) return row.error();
    CommentChange change{std::string(comment_id), map_get_string(*row, "slideId").value_or(""),
                         resolve_reply_parent(*comments, *row), map_get_bool(*row, "resolved").value_or(false)};
    std::vector<std::string> replies;
    for (const auto& [key, value] : comments->entries()) {
      if (auto reply = comment_parent_id(key, value, comment_id)) replies.push_back(std::move(*reply));
    }
    for (const std::string& reply : replies) comments->remove(txn, reply);
    comments->remove(txn, comment_id);
    return change;
  });
}

EditResult<std::string> set_comment_flavor(EditSession& session, OriginKind origin, std::string_view flavor) {
  return comment_transaction<std::string>(session, origin, [&](crdt::Transaction& txn) -> EditResult<std::string> {
    auto comments = comments_root(txn);
    if (!comments) return comments.error();
    if (comments->size() > 0) return invalid_comment("the comment flavour is fixed once a deck has comments");
    auto meta = root_map_mut(txn, kMetaRoot);
    if (!meta) return meta.error();
    if (!meta->valid()) return EditError::deck_state("missing pptx:meta");
    meta->set(txn, "commentFlavor", Any::string(std::string(flavor)));
    auto modern = read_comment_flavor(txn.doc());
    if (!modern) return modern.error();
    return comment_flavor_name(*modern);
  });
}

}  // namespace vmq::edit

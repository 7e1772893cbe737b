// Writing the comments of a deck: adding, replying, resolving, removing,
// and choosing the comment flavour while the deck has none. Every change is
// an undo step of its own: the capture is closed before the call and around
// the commit of its edit transaction. All checks run before the first
// write, so a refused call changes nothing (a drawn id stays used).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"

namespace vmq::edit {

// What a new comment or reply says; stored unchanged.
struct CommentText {
  std::string text;
  std::string author;
  std::string initials;
  std::string created;
};

// The comment a write touched, as it stands afterwards (for a removal: as
// it stood).
struct CommentChange {
  std::string comment_id;
  std::string slide_id;
  std::optional<std::string> parent_id;
  bool resolved = false;
};

EditResult<CommentChange> add_comment(EditSession& session, OriginKind origin, std::string_view slide_id,
                                      const CommentText& comment, int64_t x, int64_t y);
EditResult<CommentChange> reply_to_comment(EditSession& session, OriginKind origin, std::string_view comment_id,
                                           const CommentText& reply);
EditResult<CommentChange> set_comment_status(EditSession& session, OriginKind origin, std::string_view comment_id,
                                             bool resolved);
// Removes the comment and its direct replies.
EditResult<CommentChange> remove_comment(EditSession& session, OriginKind origin, std::string_view comment_id);

// "legacy" or "modern": the flavour read back after the change.
EditResult<std::string> set_comment_flavor(EditSession& session, OriginKind origin, std::string_view flavor);
std::string comment_flavor_name(bool modern);

}  // namespace vmq::edit

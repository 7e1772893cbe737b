// The frame every single edit runs in: one write transaction of the deck
// document, tagged with the origin of whoever the edit is made for, opened
// after the checks that need no document and committed when the edit ends,
// whether it succeeded or failed.
//
// An edit makes every check that can fail before its first write, so a
// failed edit leaves the document, its version and its undo history as they
// were. The frame holds edits to that: a body that fails after writing is an
// internal fault (thrown), never a half-applied edit reported as a refusal.
//
// What the frame gives, and what callers can rely on:
//   - the origin bytes of the transaction (origin_bytes: the client id as
//     eight big-endian bytes for a local edit, "pptx:agent", "pptx:remote",
//     "pptx:system" otherwise);
//   - the version counter moves by one when the transaction changed the
//     document (the session's observer), and not at all otherwise;
//   - local transactions enter the undo history: with UndoCapture::Merge
//     like any local change (edits less than the capture timeout apart join
//     one step); with UndoCapture::OwnStep as a step of their own.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "crdt/doc/doc.h"
#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"

namespace vmq::edit {

// How an edit's transaction joins the local undo history.
enum class UndoCapture : uint8_t {
  // Text, shape and slide edits: local edits close in time merge.
  Merge,
  // Notes and comments: the capture is closed before the edit's change is
  // recorded and again after it, so the edit is always one step of its own.
  OwnStep,
};

// The open transaction of one edit, handed to the edit's body.
class EditTransaction {
 public:
  EditTransaction(EditSession& session, OriginKind origin, std::unique_ptr<crdt::Transaction> txn)
      : session_(session), origin_(origin), txn_(std::move(txn)) {}

  EditSession& session() { return session_; }
  OriginKind origin() const { return origin_; }
  crdt::Transaction& txn() { return *txn_; }
  crdt::Doc& doc() { return txn_->doc(); }

  // Whether the body has written anything yet.
  bool wrote() const;
  // Ends the transaction; the observers (version, undo) see it now.
  void commit() { txn_->commit(); }

 private:
  EditSession& session_;
  OriginKind origin_;
  std::unique_ptr<crdt::Transaction> txn_;
};

// Opens the edit's transaction: InvalidDeckState with the library's busy
// text while another transaction of the document is open.
EditResult<EditTransaction> begin_edit(EditSession& session, OriginKind origin);

namespace detail {

inline const EditError* failure_of(const EditStatus& status) { return status ? &*status : nullptr; }
template <typename T>
const EditError* failure_of(const EditResult<T>& result) {
  return result.ok() ? nullptr : &result.error();
}

// Thrown for a body that failed after its first write.
[[noreturn]] void fail_after_write(const EditError& error);
// The undo history is borrowed only by undo and redo, which run no edit
// inside; finding it borrowed here is an internal fault, thrown.
void close_undo_capture(EditSession& session);

}  // namespace detail

// Runs `body(EditTransaction&)`, which returns an EditStatus or an
// EditResult<T>, in one write transaction of `session`'s document with the
// origin of `origin`, and returns what the body returned. The transaction is
// committed before this returns, on success and failure alike.
template <typename Body>
auto run_edit(EditSession& session, OriginKind origin, UndoCapture capture, Body&& body)
    -> std::invoke_result_t<Body&, EditTransaction&> {
  using Outcome = std::invoke_result_t<Body&, EditTransaction&>;
  auto opened = begin_edit(session, origin);
  if (!opened) return Outcome(opened.error());
  EditTransaction& edit = *opened;
  Outcome outcome = body(edit);
  if (const EditError* failure = detail::failure_of(outcome)) {
    if (edit.wrote()) detail::fail_after_write(*failure);
    edit.commit();
    return outcome;
  }
  if (capture == UndoCapture::OwnStep) {
    // Closing the capture before the commit records this change as a new
    // step; closing it after keeps the next change out of that step.
    detail::close_undo_capture(session);
    edit.commit();
    detail::close_undo_capture(session);
    return outcome;
  }
  edit.commit();
  return outcome;
}

}  // namespace vmq::edit

// EditSession: the engine side of one open deck. It owns the deck document
// with its version counter and undo history, and shares the package the deck
// was opened from. Sessions are made by open_session (from a parsed package)
// or assemble_session (around a document that already holds a deck, as a
// fork for a preview does).
//
// Members follow the edit-session design: there is no separate copy of the
// source file bytes (the package carries them in `source_bytes`) and no
// undo-barrier flag (a barrier resets the undo manager's capture instead).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crdt/doc/doc.h"
#include "crdt/undo/undo_manager.h"
#include "edit/error/edit_error.h"
#include "edit/rows/graphic_parses.h"
#include "edit/session/borrow_cell.h"
#include "edit/session/origin.h"
#include "edit/session/version_counter.h"
#include "edit/undo/undo_clock.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

struct DeckSnapshot;
class ChangedRows;
class ScratchReplica;

using SharedPackage = std::shared_ptr<const pptx::PptxPackage>;
using SharedBytes = std::shared_ptr<const std::string>;

// The last full-state update and the version it was encoded at.
struct FullUpdateCache {
  uint64_t version = 0;
  SharedBytes bytes;  // null: nothing cached
};

// The deck as it read at a version (shared_snapshot, session_snapshot.h).
struct SnapshotCache {
  uint64_t version = 0;
  std::shared_ptr<const DeckSnapshot> snapshot;  // null: nothing kept
};

class EditSession {
 public:
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  // A session opened from a package builds its document when first asked
  // for it (see open_session); the document is then what opening would
  // have built at once.
  crdt::Doc& doc() const { return *document(); }
  const std::shared_ptr<crdt::Doc>& document() const {
    if (!document_) build_document();
    return document_;
  }
  // Whether the document exists yet. Until it does, the deck is exactly the
  // package it was opened from, and readers may read the package instead.
  bool has_document() const { return document_ != nullptr; }
  const pptx::PptxPackage& package() const { return *package_; }
  const SharedPackage& shared_package() const { return package_; }
  uint64_t version() const { return version_->load(std::memory_order_acquire); }
  uint64_t client_id() const { return client_id_; }
  // This replica's local origin: the client id as eight big-endian bytes.
  std::string local_origin() const;
  uint64_t session_id() const { return session_id_; }

  // The next number for a new object id; each call takes a new one.
  uint64_t take_object_number() { return object_counter_.fetch_add(1, std::memory_order_relaxed); }
  uint64_t object_counter() const { return object_counter_.load(std::memory_order_relaxed); }

  // One borrower at a time; an empty guard while another holds it.
  BorrowCell<std::unique_ptr<crdt::UndoManager>>::Guard borrow_undo() {
    document();
    return undo_.borrow();
  }
  const std::shared_ptr<UndoClock>& undo_clock() const { return undo_clock_; }
  // The graphic-frame parses the last staging read (graphic_parses.h), for
  // the next one to take over.
  BorrowCell<GraphicParses>::Guard borrow_graphic_parses() { return graphic_parses_.borrow(); }
  // Where peer updates are tried before the document takes them
  // (remote_update.h); null until the first one, or after a refusal.
  std::shared_ptr<ScratchReplica>& scratch_replica() { return scratch_; }
  // Which rows still hold what the document held when it was built (null
  // for a session assembled around a document): what lets a snapshot take
  // the opening snapshot's records over for them.
  const ChangedRows* changed_rows() const { return changed_rows_.get(); }

 private:
  friend EditResult<std::unique_ptr<EditSession>> assemble_session(std::shared_ptr<crdt::Doc>, uint64_t, uint64_t,
                                                                    SharedPackage, uint64_t, UndoClock::BaseClock);
  friend SharedBytes cached_full_update(EditSession& session);
  friend bool full_update_fits(EditSession& session, uint64_t limit);
  friend void seed_full_update(EditSession& session, SharedBytes bytes);
  friend void forget_full_update(EditSession& session);
  friend void seed_opening_snapshot(EditSession& session, DeckSnapshot snapshot);
  friend std::optional<DeckSnapshot> take_opening_snapshot(EditSession& session);
  friend std::shared_ptr<const DeckSnapshot> source_snapshot(const EditSession& session);
  friend EditResult<std::shared_ptr<const DeckSnapshot>> shared_snapshot(EditSession& session);
  friend void seed_shared_snapshot(EditSession& session, std::shared_ptr<const DeckSnapshot> snapshot);
  friend EditResult<std::unique_ptr<EditSession>> pending_session(SharedPackage, std::optional<std::string>, uint64_t,
                                                                  uint64_t);
  EditSession() = default;

  // Bootstraps the package into a new document under the reserved client,
  // hands it to the session's client and attaches the undo history and the
  // version observer. Opening checked that this succeeds; a failure anyway
  // is an internal fault, thrown.
  void build_document() const;
  EditStatus attach_document(std::shared_ptr<crdt::Doc> document) const;

  mutable std::shared_ptr<crdt::Doc> document_;
  SharedPackage package_;
  VersionCounter version_;
  mutable ObserverSubscription version_observer_;
  mutable std::shared_ptr<ChangedRows> changed_rows_;
  mutable ObserverSubscription changed_rows_observer_;
  // What build_document stores as the deck's fingerprint; none: the SHA-256
  // of the package's source bytes, hashed when the document first needs it.
  std::optional<std::string> pending_fingerprint_;
  uint64_t client_id_ = 0;
  std::atomic<uint64_t> object_counter_{0};
  mutable BorrowCell<std::unique_ptr<crdt::UndoManager>> undo_;
  std::shared_ptr<UndoClock> undo_clock_;
  uint64_t session_id_ = 0;
  BorrowCell<FullUpdateCache> full_update_;
  // The snapshot open_session made while checking the document, null when
  // none was made. Kept for the session's life: it is the baseline a save
  // compares the deck with (source_snapshot), and is handed out once more
  // to the first reader (take_opening_snapshot).
  std::shared_ptr<const DeckSnapshot> opening_snapshot_;
  bool opening_snapshot_taken_ = false;
  BorrowCell<SnapshotCache> snapshot_;
  std::shared_ptr<ScratchReplica> scratch_;
  BorrowCell<GraphicParses> graphic_parses_;
};

using SessionPtr = std::unique_ptr<EditSession>;

// Whether a session may use the id: 1 to 2^53 - 2 (2^53 - 1 is bootstrap's).
bool valid_session_client_id(uint64_t client_id);

// Builds a session around a document holding a deck: checks the six roots
// (without creating any), sets up the undo history and the version
// observer. `client_id` gives the local origin; the document's own client id
// is the caller's (a fork writes under an id of its own). `base_clock` times
// the undo history (tests inject one).
EditResult<SessionPtr> assemble_session(std::shared_ptr<crdt::Doc> document, uint64_t client_id,
                                        uint64_t object_counter, SharedPackage package, uint64_t session_id,
                                        UndoClock::BaseClock base_clock = system_clock_millis);

// A session for `package` whose document is built on first use
// (open_session's). `fingerprint` as for pending_fingerprint_.
EditResult<SessionPtr> pending_session(SharedPackage package, std::optional<std::string> fingerprint,
                                       uint64_t client_id, uint64_t session_id);

// A write transaction with the origin of the kind. InvalidDeckState with the
// library's busy text while another transaction is open.
EditResult<std::unique_ptr<crdt::Transaction>> begin_origin_transaction(EditSession& session, OriginKind kind);

// The whole document as one v1 update, encoded at most once per version.
SharedBytes cached_full_update(EditSession& session);

// Whether the full-state update at the current version is at most `limit`
// bytes long: the cached bytes tell when there are some, else a count
// without encoding (deferred values that can tell their length stay unmade).
bool full_update_fits(EditSession& session, uint64_t limit);

// Drops the cached full-state update: what waits for earlier updates
// changed without the version moving.
void forget_full_update(EditSession& session);

// Caches `bytes` as the full-state update at the current version, saving
// the first cached_full_update an encode. Only for bytes that are exactly
// what encoding the document now would give (open_session's bootstrap
// update, which hydrated an empty document).
void seed_full_update(EditSession& session, SharedBytes bytes);

// "{session id as 16 hex digits}-{version}".
std::string version_token(const EditSession& session);

// The next recorded local change opens a new undo step.
EditStatus apply_undo_barrier(EditSession& session);
// Undo or redo one step of the local history; true when the deck changed.
EditResult<bool> undo_step(EditSession& session);
EditResult<bool> redo_step(EditSession& session);

// The refusal of an update whose block names a parent that is neither
// deleted nor a shared type: CrdtUpdate "block parent {} must be deleted or
// shared ref type. Type: {}", both in the library's display forms.
EditError invalid_parent_error(std::string_view parent_id, std::string_view parent_type);

}  // namespace vmq::edit

#include "edit/session/edit_session.h"

#include <cstdio>
#include <utility>

#include <stdexcept>
#include <vector>

#include "crdt/update/update.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/document_guid.h"
#include "edit/snapshot/changed_rows.h"

namespace vmq::edit {
namespace {

// Assembly looks the roots up in this order and names the first one missing.
struct RequiredRoot {
  std::string_view name;
  std::string_view missing;
};
constexpr RequiredRoot kRequiredRoots[] = {
    {kSlideOrderRoot, "missing slide order"},   {kSlidesRoot, "missing slides map"},
    {kShapesRoot, "missing shapes map"},        {kStoriesRoot, "missing stories map"},
    {kCommentsRoot, "missing comments map"},    {kMetaRoot, "missing meta map"},
};

EditError undo_in_use() { return EditError::deck_state("the undo history is in use"); }

}  // namespace

std::string EditSession::local_origin() const { return edit::local_origin(client_id_); }

bool valid_session_client_id(uint64_t client_id) { return client_id >= 1 && client_id <= kMaxSessionClientId; }

EditResult<SessionPtr> assemble_session(std::shared_ptr<crdt::Doc> document, uint64_t client_id,
                                        uint64_t object_counter, SharedPackage package, uint64_t session_id,
                                        UndoClock::BaseClock base_clock) {
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  if (!document || !package) return EditError::deck_state("missing deck document");
  for (const auto& root : kRequiredRoots) {
    if (document->find_root(root.name) == nullptr) return EditError::deck_state(std::string(root.missing));
  }
  // Both the undo manager and the version counter observe the document, and
  // neither can be registered while a transaction is open.
  if (document->in_transaction()) {
    return EditError::with_text(EditErrorKind::ObserverFailed, std::string(crdt::kTransactionBusy));
  }

  SessionPtr session(new EditSession());
  session->package_ = std::move(package);
  session->client_id_ = client_id;
  session->object_counter_.store(object_counter, std::memory_order_relaxed);
  session->session_id_ = session_id;
  session->undo_clock_ = std::make_shared<UndoClock>(std::move(base_clock));
  session->version_ = std::make_shared<std::atomic<uint64_t>>(0);
  if (auto failed = session->attach_document(std::move(document))) return *failed;
  return session;
}

EditResult<SessionPtr> pending_session(SharedPackage package, std::optional<std::string> fingerprint,
                                       uint64_t client_id, uint64_t session_id) {
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  if (!package) return EditError::deck_state("missing deck document");
  SessionPtr session(new EditSession());
  session->package_ = std::move(package);
  session->client_id_ = client_id;
  session->session_id_ = session_id;
  session->undo_clock_ = std::make_shared<UndoClock>(system_clock_millis);
  session->version_ = std::make_shared<std::atomic<uint64_t>>(0);
  session->pending_fingerprint_ = std::move(fingerprint);
  return session;
}

EditStatus EditSession::attach_document(std::shared_ptr<crdt::Doc> document) const {
  std::string error;
  auto undo = make_deck_undo_manager(*document, client_id_, undo_clock_, &error);
  if (!undo) return EditError::with_text(EditErrorKind::ObserverFailed, error);
  auto cell = undo_.borrow();
  if (!cell) return undo_in_use();
  *cell = std::move(undo);
  const uint64_t observer = document->observe_after_transaction(
      [counter = version_](const crdt::TransactionEvent& event) { count_version_on_change(*counter, event); },
      &error);
  if (observer == 0) return EditError::with_text(EditErrorKind::ObserverFailed, error);
  version_observer_ = ObserverSubscription(document, observer);
  document_ = std::move(document);
  return std::nullopt;
}

void EditSession::build_document() const {
  auto fault = [](std::string_view what) {
    throw std::runtime_error("the deck document could not be built: " + std::string(what));
  };
  auto document = std::make_shared<crdt::Doc>(kBootstrapClientId, fresh_document_guid());
  auto failed = pending_fingerprint_ ? bootstrap_document(*document, package_, *pending_fingerprint_)
                                     : bootstrap_document_of_source(*document, package_);
  if (failed) fault(fmt_edit_error(*failed));
  if (!document->set_client_id(client_id_)) fault("the client id was refused");
  // What the document holds now is what opening snapshotted from the package.
  auto changes = std::make_shared<ChangedRows>(*document);
  const uint64_t observer = observe_changed_rows(*document, changes);
  if (observer == 0) fault("the change observer was refused");
  changed_rows_observer_ = ObserverSubscription(document, observer);
  changed_rows_ = std::move(changes);
  if (auto failed = attach_document(std::move(document))) fault(fmt_edit_error(*failed));
}

EditResult<std::unique_ptr<crdt::Transaction>> begin_origin_transaction(EditSession& session, OriginKind kind) {
  std::string busy;
  auto txn = session.doc().transact(origin_bytes(kind, session.client_id()), &busy);
  if (!txn) return EditError::deck_state(busy);
  return txn;
}

SharedBytes cached_full_update(EditSession& session) {
  const uint64_t version = session.version();
  auto cache = session.full_update_.borrow();
  if (cache && cache->bytes && cache->version == version) return cache->bytes;
  auto bytes = std::make_shared<const std::string>(crdt::encode_state_as_update(session.doc()));
  // A caller already holding the cache (re-entrant use) gets fresh bytes
  // without touching it.
  if (cache) *cache = FullUpdateCache{version, bytes};
  return bytes;
}

bool full_update_fits(EditSession& session, uint64_t limit) {
  const uint64_t version = session.version();
  auto cache = session.full_update_.borrow();
  if (cache && cache->bytes && cache->version == version) return cache->bytes->size() <= limit;
  return crdt::state_as_update_fits(session.doc(), limit);
}

void seed_full_update(EditSession& session, SharedBytes bytes) {
  auto cache = session.full_update_.borrow();
  if (cache) *cache = FullUpdateCache{session.version(), std::move(bytes)};
}

void forget_full_update(EditSession& session) {
  auto cache = session.full_update_.borrow();
  if (cache) cache->bytes = nullptr;
}

std::string version_token(const EditSession& session) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(session.session_id()));
  return std::string(hex) + "-" + std::to_string(session.version());
}

EditStatus apply_undo_barrier(EditSession& session) {
  auto undo = session.borrow_undo();
  if (!undo) return undo_in_use();
  apply_undo_barrier(**undo);
  return std::nullopt;
}

EditResult<bool> undo_step(EditSession& session) {
  auto undo = session.borrow_undo();
  if (!undo) return undo_in_use();
  return (*undo)->undo();
}

EditResult<bool> redo_step(EditSession& session) {
  auto undo = session.borrow_undo();
  if (!undo) return undo_in_use();
  return (*undo)->redo();
}

EditError invalid_parent_error(std::string_view parent_id, std::string_view parent_type) {
  return EditError::with_text(EditErrorKind::CrdtUpdate, "block parent " + std::string(parent_id) +
                                                             " must be deleted or shared ref type. Type: " +
                                                             std::string(parent_type));
}

}  // namespace vmq::edit

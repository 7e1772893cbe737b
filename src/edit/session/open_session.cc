#include "edit/session/open_session.h"

#include <memory>
#include <utility>

#include "crdt/update/update.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/document_guid.h"
#include "edit/session/package_release.h"
#include "edit/session/session_id.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"

namespace vmq::edit {

EditResult<std::string> bootstrap_update(const pptx::PptxPackage& package, std::string_view fingerprint) {
  crdt::Doc scratch(kBootstrapClientId, fresh_document_guid());
  if (auto failed = bootstrap_document(scratch, package, fingerprint)) return *failed;
  return crdt::encode_state_as_update(scratch);
}

namespace {

// The readers' checks of the document bootstrap would write, worked out from
// the package (snapshot_of_package gives what package_from_meta would), so
// the document itself waits until something needs it. Most opened decks are
// only read, and a read needs the snapshot alone.
EditResult<SessionPtr> open_pending(pptx::PptxPackage package, std::optional<std::string> fingerprint,
                                    uint64_t client_id) {
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  auto checked = snapshot_of_package(package);
  if (!checked) return checked.error();
  auto shared = share_package(std::move(package));
  auto session = pending_session(std::move(shared), std::move(fingerprint), client_id, next_session_id(client_id));
  if (!session) return session.error();
  seed_opening_snapshot(**session, std::move(*checked));
  return session;
}

}  // namespace

EditResult<SessionPtr> open_session(pptx::PptxPackage package, std::string_view fingerprint, uint64_t client_id) {
  return open_pending(std::move(package), std::string(fingerprint), client_id);
}

EditResult<SessionPtr> open_session(pptx::PptxPackage package, uint64_t client_id) {
  return open_pending(std::move(package), std::nullopt, client_id);
}

}  // namespace vmq::edit

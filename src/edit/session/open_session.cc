#include "edit/session/open_session.h"

#include <memory>
#include <utility>

#include "crdt/update/update.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/document_guid.h"
#include "edit/session/session_id.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/session_snapshot.h"

namespace vmq::edit {

EditResult<std::string> bootstrap_update(const pptx::PptxPackage& package, std::string_view fingerprint) {
  crdt::Doc scratch(kBootstrapClientId, fresh_document_guid());
  if (auto failed = bootstrap_document(scratch, package, fingerprint)) return *failed;
  return crdt::encode_state_as_update(scratch);
}

EditResult<SessionPtr> open_session(pptx::PptxPackage package, std::string_view fingerprint, uint64_t client_id) {
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  // The bootstrap items carry the reserved client id on every replica; the
  // document they were written into goes on as the session's, with the
  // session's id for what it writes next. It holds exactly what hydrating
  // a fresh document from the bootstrap update would, so no copy is made.
  auto document = std::make_shared<crdt::Doc>(kBootstrapClientId, fresh_document_guid());
  if (auto failed = bootstrap_document(*document, package, fingerprint)) return *failed;
  if (!document->set_client_id(client_id)) return EditError::deck_state("missing deck document");
  // The document must pass the readers' checks. The stored package text
  // was just written from `package`, so the checks read that model instead
  // of decoding the text back; the session keeps the given package.
  auto checked = package_from_meta(*document, &package);
  if (!checked) return checked.error();

  auto shared = std::make_shared<const pptx::PptxPackage>(std::move(package));
  auto session = assemble_session(std::move(document), client_id, 0, std::move(shared), next_session_id(client_id));
  if (!session) return session.error();
  // The full-state update is encoded when first asked for
  // (cached_full_update): the bootstrap update's bytes, as nothing else was
  // written yet.
  seed_opening_snapshot(**session, std::move(checked->snapshot));
  return session;
}

}  // namespace vmq::edit

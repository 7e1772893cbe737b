#include "edit/session/open_session.h"

#include <memory>
#include <utility>

#include "crdt/update/update.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/document_guid.h"
#include "edit/session/session_id.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {

EditResult<std::string> bootstrap_update(const pptx::PptxPackage& package, std::string_view fingerprint) {
  crdt::Doc scratch(kBootstrapClientId, fresh_document_guid());
  if (auto failed = bootstrap_document(scratch, package, fingerprint)) return *failed;
  return crdt::encode_state_as_update(scratch);
}

EditResult<SessionPtr> open_session(pptx::PptxPackage package, std::string_view fingerprint, uint64_t client_id) {
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  auto update = bootstrap_update(package, fingerprint);
  if (!update) return update.error();
  auto bootstrap = std::make_shared<const std::string>(std::move(*update));

  auto document = std::make_shared<crdt::Doc>(client_id, fresh_document_guid());
  if (auto failed = hydrate_document(*document, *bootstrap)) return *failed;
  // The document must pass the readers' checks. The stored package text
  // was just written from `package`, so the checks read that model instead
  // of decoding the text back; the session keeps the given package.
  if (auto checked = package_from_meta(*document, &package); !checked) return checked.error();

  auto shared = std::make_shared<const pptx::PptxPackage>(std::move(package));
  auto session = assemble_session(std::move(document), client_id, 0, std::move(shared), next_session_id(client_id));
  if (!session) return session.error();
  // The hydrated document holds exactly the bootstrap's items and deletions,
  // so its full-state update is the bootstrap update itself.
  seed_full_update(**session, std::move(bootstrap));
  return session;
}

}  // namespace vmq::edit

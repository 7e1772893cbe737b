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

  auto document = std::make_shared<crdt::Doc>(client_id, fresh_document_guid());
  if (auto failed = hydrate_document(*document, *update)) return *failed;
  // The stored package must decode and the document pass the readers'
  // checks; the decoded copy is dropped, the session keeps the given one.
  if (auto checked = package_from_meta(*document, nullptr); !checked) return checked.error();

  auto shared = std::make_shared<const pptx::PptxPackage>(std::move(package));
  return assemble_session(std::move(document), client_id, 0, std::move(shared), next_session_id(client_id));
}

}  // namespace vmq::edit

#include "edit/session/remote_update.h"

#include <string>
#include <utility>
#include <variant>

#include "edit/update/hydrate.h"
#include "edit/update/peer_guard.h"

namespace vmq::edit {

EditStatus apply_remote_update(EditSession& session, std::string_view bytes) {
  auto decoded = decode_update(bytes);
  if (auto* text = std::get_if<std::string>(&decoded)) {
    return EditError::with_text(EditErrorKind::CrdtUpdate, std::move(*text));
  }
  auto& update = std::get<crdt::DecodedUpdate>(decoded);
  if (auto refused = check_peer_update(session.doc(), update)) return refused;
  auto txn = begin_origin_transaction(session, OriginKind::Remote);
  if (!txn) return txn.error();
  auto applied = session.doc().apply_update(**txn, std::move(update));
  (*txn)->commit();
  if (!applied.ok) return EditError::with_text(EditErrorKind::CrdtUpdate, applied.error);
  return std::nullopt;
}

}  // namespace vmq::edit

#include "edit/session/collaboration.h"

#include "crdt/update/update.h"
#include "edit/update/state_vector_reader.h"

namespace vmq::edit {

std::string session_state_vector(EditSession& session) {
  return crdt::encode_state_vector(session.doc().state_vector());
}

EditResult<std::string> session_diff(EditSession& session, std::string_view state_vector) {
  auto peer = read_peer_state_vector(state_vector);
  if (!peer) return peer.error();
  // A peer that has nothing gets the full-state update, which is cached.
  if (peer->empty()) return std::string(*cached_full_update(session));
  return crdt::encode_state_as_update(session.doc(), *peer);
}

}  // namespace vmq::edit

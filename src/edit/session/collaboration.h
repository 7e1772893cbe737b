// What a collaborative deck tells its peers: its state vector, and the
// update a peer with a given state vector lacks. Peer updates come in
// through remote_update.h.
#pragma once

#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

// The v1 state vector of the deck document, client ids written in full.
std::string session_state_vector(EditSession& session);

// One v1 update with everything the peer's state vector does not cover
// (the whole delete set, and what waits for earlier updates, included).
// The state vector is read by read_peer_state_vector: CrdtStateVector errors.
EditResult<std::string> session_diff(EditSession& session, std::string_view state_vector);

}  // namespace vmq::edit

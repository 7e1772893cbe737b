// A peer's state vector, as `diff` receives it: every bound is checked
// before anything is allocated, in a fixed order, and each refusal names
// its reason (CrdtStateVector errors).
#pragma once

#include <cstdint>
#include <string_view>

#include "crdt/model/id.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

inline constexpr uint64_t kMaxStateVectorEntries = 65536;

// Client ids are read in full (64 bits), clocks up to 32 bits; a later
// entry for a client replaces an earlier one. Nothing may follow the last
// entry.
EditResult<crdt::StateVector> read_peer_state_vector(std::string_view bytes);


}  // namespace vmq::edit

// Decoding of an update whose sender repeats deletions this side already
// knows: peers send their whole delete set with every update.
#pragma once

#include <string_view>

#include "crdt/model/id.h"
#include "crdt/update/update.h"

namespace vmq::crdt {

// As decode_update_v1, but a delete range lying wholly inside `known`
// (normalized) is read and checked, then dropped instead of kept. Refusals
// are those of decode_update_v1; the kept delete set, less `known`, is that
// of decode_update_v1 less `known`.
DecodeResult decode_update_v1_unseen(std::string_view bytes, const DeleteSet& known);

}  // namespace vmq::crdt

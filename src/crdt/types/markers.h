// Search markers: remembered (item, index) pairs that let indexed access to a
// long list start near the target instead of at the list's start. Internal.
#pragma once

#include <cstdint>

#include "crdt/model/block.h"

namespace vmq::crdt {

class Doc;

// A marker at or before index, positioned on a block that cannot merge with
// its left neighbour; nullptr when the list is empty or index is 0.
SearchMarker* find_marker(Branch* branch, uint64_t index, uint64_t* clock);
// Shifts markers after an insert (len > 0) or delete (len < 0) at index.
void update_marker_changes(Branch* branch, uint64_t index, int64_t len);

}  // namespace vmq::crdt

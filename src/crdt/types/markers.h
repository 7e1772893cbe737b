// Search markers: remembered (item, index) pairs that let indexed access to a
// long list start near the target instead of at the list's start. Internal.
#pragma once

#include <cstdint>

#include "crdt/model/block.h"
#include "crdt/types/text_position_cache.h"

namespace vmq::crdt {

// What the position searches of one document share: the clock that ages
// markers and a count of the items the searches stepped over (reported by
// Doc::position_steps, so tests can see how the work grows).
struct PositionSearch {
  uint64_t marker_clock = 0;
  uint64_t steps = 0;
};

// A marker at or before index, positioned on a block that cannot merge with
// its left neighbour; nullptr when the list is empty or index is 0. `chain`,
// a remembered plain lookup still valid for the branch whose `last_end` is at
// most index, lets the walks skip what it covers; the marker found is the
// same either way.
SearchMarker* find_marker(Branch* branch, uint64_t index, PositionSearch& search,
                          const ChainPositionCache* chain = nullptr);
// Shifts markers after an insert (len > 0) or delete (len < 0) at index.
void update_marker_changes(Branch* branch, uint64_t index, int64_t len);

}  // namespace vmq::crdt

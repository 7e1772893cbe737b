// Remembered text positions, so that lookups at or past the last one continue
// from it instead of walking from the start of the text. Internal.
//
// Both kinds hold only while nothing has changed in the text at or before
// what they remember: every text operation changes the text only at or right
// of the position it looked up and keeps them accordingly; anything else that
// touches the branch (remote updates, undo, splits by others) shows as a
// changed count and drops them. Merges at commit keep them pointing at live
// blocks (see Engine's merging).
#pragma once

#include <cstdint>
#include <optional>

#include "crdt/model/block.h"
#include "crdt/types/attr_map.h"

namespace vmq::crdt {

// Where a walk from the start of a text stands right after one of its visible
// items, with the formatting in force there: what formatting-aware lookups
// continue from.
struct TextPositionCache {
  Item* left = nullptr;  // the visible item the walk consumed last
  uint64_t index = 0;    // visible length up to and including left
  AttrMap attrs;         // formatting collected from the start through left
  uint64_t changes = 0;  // the branch's change count it was taken at
};

// Where a plain lookup (one that starts at a search marker) settled: the
// start of the run of blocks its marker had to step back to (a run of one
// client's consecutive clocks, each block the right neighbour of the one
// before), and how far the walk from there went. Such a run grows with every
// append one client makes in order, so without this each append would walk
// back over all of it.
struct ChainPositionCache {
  Item* start = nullptr;     // first block of the run
  uint64_t start_index = 0;  // visible length before start
  Item* last = nullptr;      // a visible block of the run the walk consumed last
  uint64_t last_end = 0;     // visible length up to and including last
  AttrMap attrs;             // formatting collected from start through last
  uint64_t changes = 0;
};

struct TextPositions {
  std::optional<TextPositionCache> from_start;
  std::optional<ChainPositionCache> chain;
};

}  // namespace vmq::crdt

// A remembered text position: where a walk from the start of a text stands
// right after one of its visible items, with the formatting in force there.
// A later lookup at or past that index continues the walk from it. Internal.
#pragma once

#include <cstdint>

#include "crdt/model/block.h"
#include "crdt/types/attr_map.h"

namespace vmq::crdt {

struct TextPositionCache {
  Item* left = nullptr;  // the visible item the walk consumed last
  uint64_t index = 0;    // visible length up to and including left
  AttrMap attrs;         // formatting collected from the start through left
  uint64_t changes = 0;  // the branch's change count it was taken at
};

}  // namespace vmq::crdt

// Finding the block that holds a clock, from nothing or from a hint,
// agrees with a walk of the blocks whatever the spread of block lengths:
// dense runs of single characters, one long block among short ones, clocks
// past the end and gaps between blocks (which only a forged store has).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "crdt/doc/store.h"

namespace vmq::crdt {
namespace {

struct Layout {
  const char* name;
  std::vector<uint64_t> lengths;
  uint64_t gap_every = 0;  // a gap of 3 clocks after every this many blocks
};

int64_t walk(const StructStore::Blocks& blocks, uint64_t clock) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i]->id.clock <= clock && clock < blocks[i]->id.clock + blocks[i]->len) return static_cast<int64_t>(i);
  }
  return -1;
}

TEST(StoreFind, AgreesWithAWalkOfTheBlocks) {
  std::vector<uint64_t> skewed(300, 1);
  skewed[17] = 100000;
  std::vector<uint64_t> growing;
  for (uint64_t i = 1; i <= 200; ++i) growing.push_back(i * i);
  const Layout layouts[] = {
      {"one block", {5}},
      {"single characters", std::vector<uint64_t>(500, 1)},
      {"one long block among short ones", skewed},
      {"lengths growing", growing},
      {"gaps", std::vector<uint64_t>(120, 2), 7},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::deque<Item> items;
    StructStore::Blocks blocks;
    uint64_t clock = 0;
    for (size_t i = 0; i < layout.lengths.size(); ++i) {
      Item& item = items.emplace_back();
      item.id = ID{1, clock};
      item.len = layout.lengths[i];
      blocks.push_back(&item);
      clock += item.len;
      if (layout.gap_every != 0 && (i + 1) % layout.gap_every == 0) clock += 3;
    }
    for (uint64_t probe = 0; probe < clock + 4; probe += (probe < 2000 || probe + 2000 > clock) ? 1 : 997) {
      const int64_t expected = walk(blocks, probe);
      ASSERT_EQ(StructStore::find_index(blocks, probe), expected) << "clock " << probe;
      const auto n = static_cast<int64_t>(blocks.size());
      for (int64_t hint : {int64_t{-1}, int64_t{0}, n / 2, n - 1, expected - 9, expected + 3, n}) {
        ASSERT_EQ(StructStore::find_index_near(blocks, probe, hint), expected) << "clock " << probe << " hint " << hint;
      }
    }
  }
}

}  // namespace
}  // namespace vmq::crdt

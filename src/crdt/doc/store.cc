#include "crdt/doc/store.h"

#include <new>

namespace vmq::crdt {

ItemPool::~ItemPool() {
  // Destroy live items: every slot not on the free list of every chunk.
  std::unordered_map<Item*, bool> freed;
  freed.reserve(free_.size());
  for (Item* f : free_) freed[f] = true;
  for (size_t c = 0; c < chunks_.size(); ++c) {
    const size_t used = c + 1 == chunks_.size() ? used_in_last_ : kChunk;
    for (size_t i = 0; i < used; ++i) {
      Item* item = reinterpret_cast<Item*>(chunks_[c][i].bytes);
      if (!freed.count(item)) item->~Item();
    }
  }
}

Item* ItemPool::make() {
  ++live_;
  if (!free_.empty()) {
    Item* slot = free_.back();
    free_.pop_back();
    return new (slot) Item();
  }
  if (used_in_last_ == kChunk) {
    chunks_.push_back(std::make_unique<Slot[]>(kChunk));
    used_in_last_ = 0;
  }
  return new (chunks_.back()[used_in_last_++].bytes) Item();
}

void ItemPool::release(Item* item) {
  --live_;
  item->~Item();
  free_.push_back(item);
}

uint64_t StructStore::state(uint64_t client) const {
  auto it = clients_.find(client);
  if (it == clients_.end() || it->second.empty()) return 0;
  const Item* last = it->second.back();
  return last->id.clock + last->len;
}

StateVector StructStore::state_vector() const {
  StateVector sv;
  for (const auto& [client, blocks] : clients_)
    if (!blocks.empty()) sv[client] = blocks.back()->id.clock + blocks.back()->len;
  return sv;
}

StructStore::Blocks* StructStore::blocks(uint64_t client) {
  auto it = clients_.find(client);
  return it == clients_.end() ? nullptr : &it->second;
}

const StructStore::Blocks* StructStore::blocks(uint64_t client) const {
  auto it = clients_.find(client);
  return it == clients_.end() ? nullptr : &it->second;
}

namespace {

// The index in [lo, hi] of the block holding `clock`, or -1. Blocks there
// start at or past lo_clock and end by hi_clock, where lo_clock <= clock <
// hi_clock. Clocks are dense, so each guess interpolates between those
// clocks: each probe is a cache miss on a large store, and a few guesses
// beat a bisection's dozens. Every other step bisects, which keeps a skewed
// store within twice a bisection's probes.
int64_t search_blocks(const StructStore::Blocks& blocks, uint64_t clock, int64_t lo, int64_t hi, uint64_t lo_clock,
                      uint64_t hi_clock) {
  for (bool bisect = false; lo <= hi; bisect = !bisect) {
    int64_t mid = (lo + hi) / 2;
    if (!bisect && hi_clock > lo_clock) {
      const double share = static_cast<double>(clock - lo_clock) / static_cast<double>(hi_clock - lo_clock);
      mid = lo + static_cast<int64_t>(share * static_cast<double>(hi - lo + 1));
      if (mid > hi) mid = hi;
      if (mid < lo) mid = lo;
    }
    const Item* b = blocks[mid];
    if (b->id.clock <= clock) {
      if (clock < b->id.clock + b->len) return mid;
      lo = mid + 1;
      lo_clock = b->id.clock + b->len;
    } else {
      hi = mid - 1;
      hi_clock = b->id.clock;
    }
  }
  return -1;
}

}  // namespace

int64_t StructStore::find_index(const Blocks& blocks, uint64_t clock) {
  if (blocks.empty()) return -1;
  const int64_t hi = static_cast<int64_t>(blocks.size()) - 1;
  const Item* last = blocks[hi];
  if (clock >= last->id.clock + last->len) return -1;
  if (clock >= last->id.clock) return hi;  // appending at the end is the common case
  return search_blocks(blocks, clock, 0, hi - 1, 0, last->id.clock);
}

int64_t StructStore::find_index_near(const Blocks& blocks, uint64_t clock, int64_t hint) {
  const int64_t n = static_cast<int64_t>(blocks.size());
  if (hint < 0 || hint >= n) return find_index(blocks, clock);
  // A few steps from the hint, then a search of what lies on the far side
  // of the last block stepped over (sorted ranges come in clock order).
  const Item* last = blocks[n - 1];
  int64_t lo = 0, hi = n - 1;
  uint64_t lo_clock = 0, hi_clock = last->id.clock + last->len;
  if (clock >= hi_clock) return -1;
  int64_t i = hint;
  for (int step = 0; step < 8 && lo <= i && i <= hi; ++step) {
    const Item* b = blocks[i];
    if (clock < b->id.clock) {
      hi = i - 1;
      hi_clock = b->id.clock;
      --i;
    } else if (clock >= b->id.clock + b->len) {
      lo = i + 1;
      lo_clock = b->id.clock + b->len;
      ++i;
    } else {
      return i;
    }
  }
  return search_blocks(blocks, clock, lo, hi, lo_clock, hi_clock);
}

Item* StructStore::find(ID id) const {
  const Blocks* b = blocks(id.client);
  if (!b) return nullptr;
  const int64_t i = find_index(*b, id.clock);
  return i < 0 ? nullptr : (*b)[i];
}

}  // namespace vmq::crdt

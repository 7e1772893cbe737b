#include "crdt/doc/store.h"

#include <algorithm>
#include <new>
#include <functional>
#include <vector>

namespace vmq::crdt {

ItemPool::~ItemPool() {
  // Destroy live items: every slot not on the free list of every chunk.
  // The free slots, in address order, are passed over as each chunk's
  // slots are walked in address order (no lookup per slot).
  std::vector<const Item*> freed(free_.begin(), free_.end());
  const std::less<const Item*> before;
  std::sort(freed.begin(), freed.end(), before);
  for (size_t c = 0; c < chunks_.size(); ++c) {
    const size_t used = c + 1 == chunks_.size() ? used_in_last_ : kChunk;
    const Item* first = reinterpret_cast<const Item*>(chunks_[c][0].bytes);
    auto next_free = std::lower_bound(freed.begin(), freed.end(), first, before);
    for (size_t i = 0; i < used; ++i) {
      Item* item = reinterpret_cast<Item*>(chunks_[c][i].bytes);
      while (next_free != freed.end() && before(*next_free, item)) ++next_free;
      if (next_free != freed.end() && *next_free == item) continue;
      item->~Item();
    }
  }
}

ItemPool::Image::Image(const ItemPool& from, ItemPool& into) : from_(from), into_(into) {
  into_.chunks_.clear();
  into_.free_.clear();
  into_.live_ = 0;
  into_.chunks_.reserve(from.chunks_.size());
  bases_.reserve(from.chunks_.size());
  for (size_t c = 0; c < from.chunks_.size(); ++c) {
    into_.chunks_.push_back(std::make_unique_for_overwrite<Slot[]>(kChunk));
    bases_.emplace_back(reinterpret_cast<uintptr_t>(from.chunks_[c].get()), c);
  }
  into_.used_in_last_ = from.chunks_.empty() ? kChunk : from.used_in_last_;
  std::sort(bases_.begin(), bases_.end());
  copied_.assign(from.chunks_.size() * kChunk, false);
}

size_t ItemPool::Image::slot_of(const Item* item) const {
  const auto address = reinterpret_cast<uintptr_t>(item);
  constexpr uintptr_t kChunkBytes = kChunk * sizeof(Slot);
  if (last_base_ == SIZE_MAX || address < bases_[last_base_].first ||
      address - bases_[last_base_].first >= kChunkBytes) {
    auto after = std::upper_bound(bases_.begin(), bases_.end(), std::make_pair(address, SIZE_MAX));
    if (after == bases_.begin()) return SIZE_MAX;
    last_base_ = static_cast<size_t>(std::prev(after) - bases_.begin());
  }
  const auto& [base, chunk] = bases_[last_base_];
  const uintptr_t offset = address - base;
  if (offset >= kChunkBytes || offset % sizeof(Slot) != 0) return SIZE_MAX;
  const size_t index = offset / sizeof(Slot);
  const size_t used = chunk + 1 == from_.chunks_.size() ? from_.used_in_last_ : kChunk;
  if (index >= used) return SIZE_MAX;
  return chunk * kChunk + index;
}

Item* ItemPool::Image::copy(const Item* item) {
  const size_t slot = slot_of(item);
  if (slot == SIZE_MAX || copied_[slot]) return nullptr;
  copied_[slot] = true;
  ++into_.live_;
  return new (into_.chunks_[slot / kChunk][slot % kChunk].bytes) Item(*item);
}

Item* ItemPool::Image::operator()(const Item* item) const {
  if (item == nullptr) return nullptr;
  const size_t slot = slot_of(item);
  if (slot == SIZE_MAX || !copied_[slot]) return nullptr;
  return reinterpret_cast<Item*>(into_.chunks_[slot / kChunk][slot % kChunk].bytes);
}

void ItemPool::Image::finish() {
  // Uncopied slots below the fill mark are free; the rest of the last chunk
  // is handed out in order by make() as before.
  for (size_t c = 0; c < into_.chunks_.size(); ++c) {
    const size_t used = c + 1 == into_.chunks_.size() ? into_.used_in_last_ : kChunk;
    for (size_t i = used; i-- > 0;) {
      if (!copied_[c * kChunk + i]) into_.free_.push_back(reinterpret_cast<Item*>(into_.chunks_[c][i].bytes));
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
    // Slots are raw storage, each constructed when handed out: no zeroing.
    chunks_.push_back(std::make_unique_for_overwrite<Slot[]>(kChunk));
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
  const Blocks* blocks = appended_.blocks != nullptr && appended_.client == client ? appended_.blocks : this->blocks(client);
  if (blocks == nullptr || blocks->empty()) return 0;
  const Item* last = blocks->back();
  return last->id.clock + last->len;
}

StructStore::Blocks& StructStore::blocks_for_append(uint64_t client) {
  if (appended_.blocks == nullptr || appended_.client != client) {
    appended_.client = client;
    appended_.blocks = &clients_[client];
  }
  return *appended_.blocks;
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

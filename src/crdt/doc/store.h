// Block storage: per client, the blocks in clock order, and a pool that owns
// them. Internal to the library.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "crdt/model/block.h"

namespace vmq::crdt {

class ItemPool {
 public:
  ItemPool() = default;
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;
  ~ItemPool();

  Item* make();
  void release(Item* item);
  size_t live() const { return live_; }
  size_t capacity_bytes() const { return chunks_.size() * kChunk * sizeof(Item); }

 private:
  static constexpr size_t kChunk = 1024;
  struct Slot {
    alignas(Item) unsigned char bytes[sizeof(Item)];
  };
  std::vector<std::unique_ptr<Slot[]>> chunks_;
  size_t used_in_last_ = kChunk;
  std::vector<Item*> free_;
  size_t live_ = 0;
};

class StructStore {
 public:
  using Blocks = std::vector<Item*>;

  // Next clock expected from client.
  uint64_t state(uint64_t client) const;
  StateVector state_vector() const;
  Blocks* blocks(uint64_t client);
  const Blocks* blocks(uint64_t client) const;
  Blocks& blocks_for_append(uint64_t client) { return clients_[client]; }
  const std::unordered_map<uint64_t, Blocks>& clients() const { return clients_; }

  // Index of the block holding clock, or -1.
  static int64_t find_index(const Blocks& blocks, uint64_t clock);
  // Same, trying a few blocks around a previous answer first (sorted range
  // walks land close to the last position).
  static int64_t find_index_near(const Blocks& blocks, uint64_t clock, int64_t hint);
  Item* find(ID id) const;

 private:
  friend class Doc;  // copy_as fills a new store block for block
  std::unordered_map<uint64_t, Blocks> clients_;
};

}  // namespace vmq::crdt

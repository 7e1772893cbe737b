// Block storage: per client, the blocks in clock order, and a pool that owns
// them. Internal to the library.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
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

  // Copies a document's pools slot for slot: `image` (an empty pool) takes
  // the same chunks, and each item copied lands at the position its original
  // holds here, so an original's copy is found by address arithmetic.
  class Image {
   public:
    Image(const ItemPool& from, ItemPool& into);
    // Copies `item` (a slot of `from`) into its place; nullptr when `item`
    // is not one of `from`'s slots.
    Item* copy(const Item* item);
    // The copy of `item`, or nullptr when it was not copied (or `item` is not
    // one of `from`'s slots).
    Item* operator()(const Item* item) const;
    // The slots left uncopied become `into`'s free list.
    void finish();

   private:
    // The slot index of `item` in `from`, or SIZE_MAX.
    size_t slot_of(const Item* item) const;

    const ItemPool& from_;
    ItemPool& into_;
    std::vector<std::pair<uintptr_t, size_t>> bases_;  // chunk start -> chunk, by address
    // The entry of bases_ that held the last item looked up: blocks in a row
    // and their neighbours mostly lie in one chunk.
    mutable size_t last_base_ = SIZE_MAX;
    std::vector<bool> copied_;
  };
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
  Blocks& blocks_for_append(uint64_t client);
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
  // The client appended to last, and its blocks: items come in runs of one
  // client (a local transaction, a peer's structs). Entries are never
  // erased, so the pointer holds while the store lives; a copy of the
  // store looks its own up again.
  struct Appended {
    uint64_t client = 0;
    Blocks* blocks = nullptr;
    Appended() = default;
    Appended(const Appended&) {}
    Appended& operator=(const Appended&) {
      blocks = nullptr;
      return *this;
    }
  };
  Appended appended_;
};

}  // namespace vmq::crdt

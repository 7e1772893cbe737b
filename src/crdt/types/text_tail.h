// The trailing run of a text: every block after its last visible item. Internal.
//
// A story written run by run (text appended, then one format per attribute)
// collects there the items that close each run's formatting, grouped by key,
// and the formats it deleted. Walks that start right after the last visible
// item (formatting past a range's end, an insert at the end) would cross all
// of it on every operation; this index lets them jump to the first live item
// or to the first live format of a key instead.
//
// It lists the live items of the run (all formats) in list order, overall
// and per key. Text operations keep it in step with what they change; it
// belongs to one branch at a time and holds only while the branch's change
// count is the one it was stamped with, so remote updates, undo and anything
// else that touches the branch drop it. A change it cannot place cheaply
// also drops it; the next walk rebuilds it from the list.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "crdt/model/block.h"

namespace vmq::crdt {

class TextTail {
 public:
  TextTail(const Branch* branch, uint64_t changes) : branch_(branch), changes_(changes) {}

  const Branch* branch() const { return branch_; }
  uint64_t changes() const { return changes_; }
  void stamp(uint64_t changes) { changes_ = changes; }

  // Lists the run that starts at first (the block right after the last
  // visible item, or the branch's first block); left is the block before it.
  // False, leaving the index unusable, when the run holds a visible item.
  bool build(Item* left, Item* first, uint64_t& steps);

  // The run's first live item; nullptr when it has none.
  Item* first_live() const { return live_.empty() ? nullptr : live_.front(); }
  // The run's first live format of key; nullptr when it has none.
  Item* first_of_key(const std::string& key) const;
  // The branch's last block; nullptr when the branch is empty.
  Item* last() const { return last_; }

  // A block was integrated at the end of the branch.
  void appended(Item* item) { last_ = item; }
  // A live format was integrated inside the run.
  bool format_inserted(Item* item, uint64_t& steps);
  // A visible item was integrated inside the run: it is now the last visible
  // item, so the live items before it leave the run.
  bool visible_inserted(Item* item, uint64_t& steps);
  // A format was deleted (anywhere in the branch).
  void format_deleted(const Item* item);
  // left was split; its right half follows it.
  void split(const Item* left) {
    if (last_ == left) last_ = left->right;
  }
  // right merged into left.
  void merged(const Item* left, const Item* right) {
    if (last_ == right) last_ = const_cast<Item*>(left);
  }

 private:
  using Order = std::list<Item*>;
  struct Entry {
    Order::iterator in_order;
    Order* keyed;
    Order::iterator in_keyed;
  };

  void add(Item* item, Order::iterator before, Order* keyed, Order::iterator keyed_before);
  // The first live block at or after from; false when more than a few
  // deleted blocks lie in between.
  static bool next_live(Item* from, Item*& found, uint64_t& steps);

  const Branch* branch_;
  uint64_t changes_;
  Item* last_ = nullptr;
  Order live_;
  std::unordered_map<std::string, Order> by_key_;
  std::unordered_map<const Item*, Entry> where_;
};

}  // namespace vmq::crdt

#include "crdt/types/text_tail.h"

#include <iterator>

namespace vmq::crdt {

namespace {

// How far a change's neighbourhood is searched before the index gives up
// (and is rebuilt by the next walk that needs it). Writing a story stays
// well inside: its changes land right before a live item of their own key,
// at the front or at the end.
constexpr int kNearby = 32;

const std::string& key_of(const Item* item) { return item->content.format().key; }

}  // namespace

bool TextTail::build(Item* left, Item* first, uint64_t& steps) {
  live_.clear();
  by_key_.clear();
  where_.clear();
  last_ = left;
  for (Item* n = first; n; n = n->right) {
    ++steps;
    last_ = n;
    if (n->deleted()) continue;
    if (n->content.kind != ContentKind::Format) return false;
    Order& keyed = by_key_[key_of(n)];
    add(n, live_.end(), &keyed, keyed.end());
  }
  return true;
}

Item* TextTail::first_of_key(const std::string& key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() || it->second.empty() ? nullptr : it->second.front();
}

bool TextTail::next_live(Item* from, Item*& found, uint64_t& steps) {
  for (int i = 0; i < kNearby; ++i, from = from->right) {
    if (!from || !from->deleted()) {
      found = from;
      return true;
    }
    ++steps;
  }
  return false;
}

void TextTail::add(Item* item, Order::iterator before, Order* keyed, Order::iterator keyed_before) {
  Entry e;
  e.in_order = live_.insert(before, item);
  e.keyed = keyed;
  e.in_keyed = keyed->insert(keyed_before, item);
  where_[item] = e;
}

bool TextTail::format_inserted(Item* item, uint64_t& steps) {
  Item* next = nullptr;
  if (!next_live(item->right, next, steps)) return false;
  Order::iterator before = live_.end();
  if (next) {
    auto it = where_.find(next);
    if (it == where_.end()) return false;
    before = it->second.in_order;
  }
  const std::string& key = key_of(item);
  Order& keyed = by_key_[key];
  Order::iterator keyed_before = keyed.end();
  if (next && !keyed.empty()) {
    // The item's place among its key's items: before the first of them
    // after it, or after the last of them before it.
    bool placed = false;
    Order::iterator f = before;
    for (int i = 0; i < kNearby && !placed; ++i, ++f) {
      if (f == live_.end()) {
        placed = true;
        break;
      }
      ++steps;
      if (key_of(*f) == key) {
        keyed_before = where_.find(*f)->second.in_keyed;
        placed = true;
      }
    }
    Order::iterator b = before;
    for (int i = 0; i < kNearby && !placed; ++i) {
      if (b == live_.begin()) {
        keyed_before = keyed.begin();
        placed = true;
        break;
      }
      --b;
      ++steps;
      if (key_of(*b) == key) {
        keyed_before = std::next(where_.find(*b)->second.in_keyed);
        placed = true;
      }
    }
    if (!placed) return false;
  }
  add(item, before, &keyed, keyed_before);
  return true;
}

bool TextTail::visible_inserted(Item* item, uint64_t& steps) {
  Item* next = nullptr;
  if (!next_live(item->right, next, steps)) return false;
  if (next && !where_.count(next)) return false;
  // What lies before the new item is each of its key's first.
  while (!live_.empty() && live_.front() != next) {
    Item* front = live_.front();
    auto it = where_.find(front);
    if (it->second.keyed->front() != front) return false;
    it->second.keyed->pop_front();
    live_.pop_front();
    where_.erase(it);
  }
  return true;
}

void TextTail::format_deleted(const Item* item) {
  auto it = where_.find(item);
  if (it == where_.end()) return;
  live_.erase(it->second.in_order);
  it->second.keyed->erase(it->second.in_keyed);
  where_.erase(it);
}

}  // namespace vmq::crdt

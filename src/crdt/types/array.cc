// Array: a list of values and shared types; plain values inserted together
// share one item.
#include <algorithm>

#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/types/markers.h"
#include "crdt/types/types.h"

namespace vmq::crdt {

namespace {

// Points the slot at one branch for the enclosing scope and puts the earlier value back on every
// way out, so an edit nested inside another leaves the transaction's marker owner as it found it.
struct MarkerGuard {
  Branch** slot;
  Branch* saved;
  MarkerGuard(Branch** s, Branch* b) : slot(s), saved(*s) { *s = b; }
  ~MarkerGuard() { *slot = saved; }
};

// The item whose end is at index (nullptr for index 0), splitting as needed.
Item* item_before(Transaction& txn, Branch* b, uint64_t index, PositionSearch& search) {
  if (index == 0) return nullptr;
  Item* n = b->start;
  // A marker turns index into the distance still to go from the marker's item; without one the
  // walk starts at the head with the full index.
  if (SearchMarker* m = find_marker(b, index, search)) {
    n = m->item;
    index -= m->index;
    if (index == 0) {
      // Step back to the nearest item not deleted, whose end is the index;
      // a deleted one in between would leave the walk below one item late.
      n = n->left;
      while (n && n->deleted()) n = n->left;
      // With index set to that item's whole length, the loop below stops on it at once and splits
      // nothing. If no item is left, the loop is skipped and null means the head.
      index += (n && n->visible()) ? n->len : 0;
    }
  }
  for (; n; n = n->right) {
    if (n->visible()) {
      // An index equal to the length needs no split, since the item already ends there. With
      // visible items of 3 and 4 and index 5, the first leaves 2, the second is split at offset 2
      // and its left half is returned.
      if (index <= n->len) {
        if (index < n->len) Engine::clean_start(txn, {n->id.client, n->id.clock + index});
        break;
      }
      index -= n->len;
    }
  }
  // Null also results when index runs past the last item, and insert_after would read that as the
  // head, so callers clamp index to the length first.
  return n;
}

Content value_content(Any value) {
  Content c;
  if (value.kind() == Any::Kind::Bytes) {
    c.kind = ContentKind::Binary;
    c.data = std::make_shared<const BinaryBytes>(std::move(value).take_string());
  } else {
    c.kind = ContentKind::Any;
    c.set_value(std::move(value));
  }
  return c;
}

void insert_after(Transaction& txn, Branch* b, Item* left, std::vector<Any> values) {
  // Fixed for the whole call while left moves on to each new item, which lines the new items up in
  // order between the two old neighbours.
  Item* right = left ? left->right : b->start;
  std::vector<Any> run;
  // Turns the values gathered so far into one item. Given 1, 2, bytes, 3, the calls produce three
  // items: a run of two, the binary one, and a single value.
  auto flush = [&]() {
    if (run.empty()) return;
    Content c;
    c.kind = ContentKind::Any;
    if (run.size() == 1) {
      c.set_value(std::move(run.front()));
      run.clear();
    } else {
      c.data = std::move(run);
      run = {};
    }
    left = Engine::insert_local(txn, b, left, right, nullptr, std::move(c));
  };
  for (Any& v : values) {
    if (v.kind() == Any::Kind::Bytes) {
      // Bytes cannot join a run, so the values before them must go in first or the order would
      // change.
      flush();
      left = Engine::insert_local(txn, b, left, right, nullptr, value_content(std::move(v)));
    } else {
      run.push_back(std::move(v));
    }
  }
  flush();
}

Branch* insert_type_after(Transaction& txn, Doc& doc, Branch* b, Item* left, Branch* child) {
  Content c;
  c.kind = ContentKind::Type;
  c.data = child;
  Engine::insert_local(txn, b, left, left ? left->right : b->start, nullptr, std::move(c));
  return child;
}

}  // namespace

// Defined in map.cc; a change to its signature there has to be repeated here.
Value value_of(const Item* item, uint64_t offset);

uint64_t ArrayRef::length() const { return branch_->length; }

std::vector<Value> ArrayRef::values() const {
  std::vector<Value> out;
  for (const Item* n = branch_->start; n; n = n->right)
    if (n->visible())
      for (uint64_t i = 0; i < n->len; ++i) out.push_back(value_of(n, i));
  return out;
}

// Walks from the head without markers, so the cost grows with the index. With items of 2 and 3,
// index 3 skips the first and reads offset 1 of the second; an index past the end gives nullopt.
std::optional<Value> ArrayRef::get(uint64_t index) const {
  for (const Item* n = branch_->start; n; n = n->right) {
    if (!n->visible()) continue;
    if (index < n->len) return value_of(n, index);
    index -= n->len;
  }
  return std::nullopt;
}

void ArrayRef::insert(Transaction& txn, uint64_t index, std::vector<Any> values) {
  if (values.empty()) return;
  // Set before the lookup, because item_before may already split an item.
  MarkerGuard guard(&txn.marker_owner_, branch_);
  index = std::min(index, length());
  Item* left = item_before(txn, branch_, index, doc_->search_);
  // Has to come before the move below, which gives the values away and with them their count.
  if (!branch_->markers.empty()) update_marker_changes(branch_, index, static_cast<int64_t>(values.size()));
  insert_after(txn, branch_, left, std::move(values));
}

void ArrayRef::push(Transaction& txn, std::vector<Any> values) { insert(txn, length(), std::move(values)); }

MapRef ArrayRef::insert_map(Transaction& txn, uint64_t index) {
  MarkerGuard guard(&txn.marker_owner_, branch_);
  index = std::min(index, length());
  Item* left = item_before(txn, branch_, index, doc_->search_);
  // A shared type takes up one position, however much it comes to hold.
  if (!branch_->markers.empty()) update_marker_changes(branch_, index, 1);
  return MapRef(doc_, insert_type_after(txn, *doc_, branch_, left, doc_->new_branch(TypeRef::Map)));
}

ArrayRef ArrayRef::insert_array(Transaction& txn, uint64_t index) {
  MarkerGuard guard(&txn.marker_owner_, branch_);
  index = std::min(index, length());
  Item* left = item_before(txn, branch_, index, doc_->search_);
  if (!branch_->markers.empty()) update_marker_changes(branch_, index, 1);
  return ArrayRef(doc_, insert_type_after(txn, *doc_, branch_, left, doc_->new_branch(TypeRef::Array)));
}

TextRef ArrayRef::insert_text(Transaction& txn, uint64_t index) {
  MarkerGuard guard(&txn.marker_owner_, branch_);
  index = std::min(index, length());
  Item* left = item_before(txn, branch_, index, doc_->search_);
  if (!branch_->markers.empty()) update_marker_changes(branch_, index, 1);
  return TextRef(doc_, insert_type_after(txn, *doc_, branch_, left, doc_->new_branch(TypeRef::Text)));
}

void ArrayRef::remove_range(Transaction& txn, uint64_t index, uint64_t length) {
  if (length == 0) return;
  MarkerGuard guard(&txn.marker_owner_, branch_);
  // Both arguments are counted down below, but the marker update needs the original ones.
  const uint64_t start_index = index, start_length = length;
  Item* n = branch_->start;
  if (SearchMarker* m = find_marker(branch_, index, doc_->search_)) {
    n = m->item;
    index -= m->index;
  }
  for (; n && index > 0; n = n->right) {
    if (n->visible()) {
      // Cuts the item so that it ends where the range begins: with index 2 in an item of 5, n
      // keeps 2 and the step to the right lands on the remaining 3.
      if (index < n->len) Engine::clean_start(txn, {n->id.client, n->id.clock + index});
      index -= std::min(index, n->len);
    }
  }
  while (length > 0 && n) {
    if (!n->deleted()) {
      // Cuts off the part beyond the range so that it survives the deletion.
      if (length < n->len) Engine::clean_start(txn, {n->id.client, n->id.clock + length});
      Engine::delete_item(txn, n);
      length -= std::min(length, n->len);
    }
    n = n->right;
  }
  // What is left of length was never removed, so markers shift only by the real count. Asking for
  // 10 with 3 left ends with length 7 and a shift of -3.
  if (!branch_->markers.empty())
    update_marker_changes(branch_, start_index, -static_cast<int64_t>(start_length - length));
}

}  // namespace vmq::crdt

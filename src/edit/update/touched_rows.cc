#include "edit/update/touched_rows.h"

#include <algorithm>

#include "crdt/doc/store.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

// Nesting below a row is shallow in a deck; a deeper chain is a forged one.
constexpr int kMaxDepth = 4096;

// `column` is the item right below the row the change lay under, null
// when the change is the row itself.
void note_root(TouchedRows& touched, const crdt::Branch& root, const std::string* key, const crdt::Item* column) {
  const std::string_view name = root.root_name;
  TouchedRows::Keys* keys = nullptr;
  if (name == kSlidesRoot) keys = &touched.slides;
  else if (name == kShapesRoot) keys = &touched.shapes;
  else if (name == kStoriesRoot) keys = &touched.stories;
  else if (name == kCommentsRoot) keys = &touched.comments;
  else if (name == kSlideOrderRoot) touched.order = true;
  else if (name == kMetaRoot) touched.meta = true;
  else touched.unknown = true;
  if (keys == nullptr) return;
  if (key == nullptr) {
    touched.unknown = true;  // a root map written as a list
    return;
  }
  keys->emplace(*key);
  if (keys != &touched.shapes) return;
  if (column == nullptr || column->parent_sub == nullptr) {
    touched.whole_shapes.emplace(*key);
    return;
  }
  auto found = touched.shape_columns.find(*key);
  if (found == touched.shape_columns.end()) found = touched.shape_columns.emplace(*key, TouchedRows::Keys()).first;
  found->second.emplace(*column->parent_sub);
}

void note_item(TouchedRows& touched, const crdt::Item* item) {
  const crdt::Item* below = nullptr;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const crdt::Branch* parent = item->parent;
    if (parent == nullptr) return;  // collected: it lies in a deleted type and changes nothing
    if (parent->item == nullptr) return note_root(touched, *parent, item->parent_sub, below);
    below = item;
    item = parent->item;
  }
  touched.unknown = true;
}

// Every block holding a clock in [from, to) of the client.
template <typename Visit>
void for_blocks(const crdt::StructStore& store, uint64_t client, uint64_t from, uint64_t to, Visit visit) {
  const crdt::StructStore::Blocks* blocks = store.blocks(client);
  if (blocks == nullptr || from >= to) return;
  int64_t index = crdt::StructStore::find_index(*blocks, from);
  if (index < 0) index = 0;
  for (auto i = static_cast<size_t>(index); i < blocks->size(); ++i) {
    const crdt::Item* block = (*blocks)[i];
    if (block->id.clock >= to) break;
    if (block->id.clock + block->len <= from) continue;
    visit(block);
  }
}

}  // namespace

void note_transaction(TouchedRows& touched, const crdt::TransactionEvent& event) {
  const crdt::StructStore& store = event.transaction.doc().store();
  auto visit = [&](const crdt::Item* block) {
    if (!block->is_gc()) note_item(touched, block);
  };
  for (const auto& [client, end] : event.after_state) {
    auto before = event.before_state.find(client);
    for_blocks(store, client, before == event.before_state.end() ? 0 : before->second, end, visit);
  }
  for (const auto& [client, ranges] : event.delete_set.clients()) {
    for (const crdt::DeleteRange& range : ranges) for_blocks(store, client, range.clock, range.clock + range.len, visit);
  }
}

bool TouchedRows::shape_column_changed(std::string_view row, std::string_view column) const {
  if (!shapes.contains(row)) return false;
  if (whole_shapes.contains(row)) return true;
  auto found = shape_columns.find(row);
  return found == shape_columns.end() || found->second.contains(column);
}

}  // namespace vmq::edit

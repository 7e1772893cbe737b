#include "crdt/doc/engine.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vmq::crdt {

namespace {

bool same_id(bool has_a, ID a, bool has_b, ID b) { return has_a == has_b && (!has_a || a == b); }

bool is_deleted_block(const Item* b) { return b->deleted(); }

// The left neighbour of `item` among the items from `o` up to `right` that
// were inserted concurrently at its place: ordered by the rules of the data
// model (origins first, then client ids).
Item* order_concurrent(const Doc& doc, const Item* item, Item* o, Item* left, const Item* right) {
  std::unordered_set<const Item*> conflicting;
  std::unordered_set<const Item*> before_origin;
  while (o && o != right) {
    before_origin.insert(o);
    conflicting.insert(o);
    if (same_id(item->has_origin(), item->origin, o->has_origin(), o->origin)) {
      if (o->id.client < item->id.client) {
        left = o;
        conflicting.clear();
      } else if (same_id(item->has_right_origin(), item->right_origin, o->has_right_origin(), o->right_origin)) {
        break;
      }
    } else if (o->has_origin()) {
      const Item* origin_item = doc.store().find(o->origin);
      if (origin_item && before_origin.count(origin_item)) {
        if (!conflicting.count(origin_item)) {
          left = o;
          conflicting.clear();
        }
      } else {
        break;
      }
    } else {
      break;
    }
    o = o->right;
  }
  return left;
}

}  // namespace

uint64_t Engine::content_length(const Content& c) {
  switch (c.kind) {
    case ContentKind::String:
      return c.str().size();
    case ContentKind::Json:
    case ContentKind::Any:
      return c.value_count();
    default:
      return 1;
  }
}

Content Engine::splice(Content& c, uint64_t offset) {
  Content right;
  right.kind = c.kind;
  switch (c.kind) {
    case ContentKind::String: {
      std::u16string& s = c.str_to_edit();
      std::u16string tail = s.substr(offset);
      s.resize(offset);
      // A surrogate pair cut in two becomes two replacement characters, so no
      // half pair is ever encoded.
      if (!s.empty() && s.back() >= 0xd800 && s.back() <= 0xdbff) {
        s.back() = 0xfffd;
        if (!tail.empty()) tail[0] = 0xfffd;
      }
      right.data = std::move(tail);
      break;
    }
    case ContentKind::Json:
    case ContentKind::Any: {
      std::vector<Any>& v = c.values_to_edit();
      right.data = std::vector<Any>(std::make_move_iterator(v.begin() + offset), std::make_move_iterator(v.end()));
      v.resize(offset);
      break;
    }
    default:
      break;  // GC and Deleted carry only their length
  }
  return right;
}

void Engine::note_change(Transaction& txn, Branch* branch) {
  ++branch->changes;
  if (branch->changed_in != txn.serial_) {
    branch->changed_in = txn.serial_;
    txn.changed_.push_back(branch);
  }
  // Markers stay valid only through operations that maintain them.
  if (txn.marker_owner_ != branch && !branch->markers.empty()) branch->markers.clear();
}

void Engine::keep_positions_on_merge(Doc& doc, const Item* left, const Item* right) {
  if (doc.text_tail_ && doc.text_tail_->branch() == left->parent) doc.text_tail_->merged(left, right);
  if (doc.text_positions_.empty()) return;
  auto it = doc.text_positions_.find(left->parent);
  if (it == doc.text_positions_.end()) return;
  TextPositions& kept = it->second;
  // Remembered blocks are visible, so a merge involving one is of two
  // visible blocks: the position after right is where the merged block ends.
  const uint64_t grown = right->visible() ? right->len : 0;
  if (TextPositionCache* from_start = kept.from_start ? &*kept.from_start : nullptr) {
    if (from_start->left == right) from_start->left = const_cast<Item*>(left);
    else if (from_start->left == left) from_start->index += grown;
  }
  if (ChainPositionCache* chain = kept.chain ? &*kept.chain : nullptr) {
    if (chain->start == right) {
      // A run's first block never continues its left neighbour; forget
      // rather than trust a broken assumption.
      kept.chain.reset();
    } else if (chain->last == right) {
      chain->last = const_cast<Item*>(left);
    } else if (chain->last == left) {
      chain->last_end += grown;
    }
  }
}

void Engine::forget_positions(Doc& doc, const Branch* branch) {
  if (doc.text_tail_ && doc.text_tail_->branch() == branch) doc.text_tail_.reset();
  if (!doc.text_positions_.empty()) doc.text_positions_.erase(branch);
}

bool Engine::is_parent_of(const Branch* ancestor, const Item* item) {
  // Nesting is finite (items form a tree); bound the walk anyway.
  for (int depth = 0; item && depth < 100000; ++depth) {
    if (item->parent == ancestor) return true;
    if (!item->parent) return false;
    item = item->parent->item;
  }
  return false;
}

Item* Engine::split(Transaction& txn, Item* left, uint64_t diff) {
  Doc& doc = txn.doc_;
  // A split moves where a walk over the list stands after the left half.
  if (left->parent) ++left->parent->changes;
  Item* right = doc.pool_.make();
  right->id = {left->id.client, left->id.clock + diff};
  right->len = left->len - diff;
  right->left = left;
  right->right = left->right;
  right->origin = {left->id.client, left->id.clock + diff - 1};
  right->right_origin = left->right_origin;
  right->parent = left->parent;
  right->parent_sub = left->parent_sub;
  right->flags = static_cast<uint8_t>((left->flags & (kDeleted | kKeep | kHasRightOrigin)) | kHasOrigin);
  if (left->is_gc()) right->flags = left->flags;
  if (left->has_redone()) {
    right->flags |= kHasRedone;
    right->redone = {left->redone.client, left->redone.clock + diff};
  }
  right->content = splice(left->content, diff);
  left->len = diff;
  left->right = right;
  if (right->right) right->right->left = right;
  txn.merge_structs_.push_back(right->id);
  if (right->parent_sub && !right->right) right->parent->map.put(right);
  return right;
}

Item* Engine::clean_start(Transaction& txn, ID id) {
  StructStore::Blocks* blocks = txn.doc_.store_.blocks(id.client);
  const int64_t index = StructStore::find_index(*blocks, id.clock);
  Item* b = (*blocks)[index];
  if (b->id.clock < id.clock && !b->is_gc()) {
    Item* right = split(txn, b, id.clock - b->id.clock);
    blocks->insert(blocks->begin() + index + 1, right);
    return right;
  }
  return b;
}

Item* Engine::clean_end(Transaction& txn, ID id) {
  StructStore::Blocks* blocks = txn.doc_.store_.blocks(id.client);
  const int64_t index = StructStore::find_index(*blocks, id.clock);
  Item* b = (*blocks)[index];
  if (id.clock != b->id.clock + b->len - 1 && !b->is_gc()) {
    Item* right = split(txn, b, id.clock - b->id.clock + 1);
    blocks->insert(blocks->begin() + index + 1, right);
  }
  return b;
}

Item* Engine::insert_local(Transaction& txn, Branch* parent, Item* left, Item* right,
                           const std::string* parent_sub, Content&& content, size_t key_slot) {
  Doc& doc = txn.doc_;
  Item* item = doc.pool_.make();
  item->id = {doc.client_id_, doc.store_.state(doc.client_id_)};
  item->len = content_length(content);
  item->content = std::move(content);
  item->left = left;
  item->right = right;
  if (left) {
    item->origin = left->last_id();
    item->flags |= kHasOrigin;
  }
  if (right) {
    item->right_origin = right->id;
    item->flags |= kHasRightOrigin;
  }
  item->parent = parent;
  item->parent_sub = parent_sub;
  integrate(txn, item, 0, key_slot);
  return item;
}

void Engine::integrate(Transaction& txn, Item* item, uint64_t offset, size_t key_slot) {
  Doc& doc = txn.doc_;
  if (offset > 0) {
    item->id.clock += offset;
    item->left = clean_end(txn, {item->id.client, item->id.clock - 1});
    item->origin = item->left->last_id();
    item->flags |= kHasOrigin;
    item->content = splice(item->content, offset);
    item->len -= offset;
  }
  Branch* parent = item->parent;
  if (!parent) {
    // Its parent is gone: keep only the clock range.
    item->content = Content{ContentKind::GC, {}};
    item->flags = kDeleted;
    item->left = item->right = nullptr;
    item->parent_sub = nullptr;
    doc.store_.blocks_for_append(item->id.client).push_back(item);
    return;
  }
  Item* left = item->left;
  Item* right = item->right;
  // The key's slot in the parent map, looked up once (or given by the
  // caller) for both the conflict scan and the linking below (nothing
  // changes the map in between); a lower bound, so a new key is inserted at
  // it without a second search.
  KeyedItems& keyed = parent->map;
  size_t slot = key_slot;
  bool slot_found = key_slot != kNoKeySlot;
  auto key_first = [&]() -> Item* {
    if (!slot_found) {
      slot = keyed.lower_bound(*item->parent_sub);
      slot_found = true;
    }
    Item* first = keyed.holds_interned(slot, item->parent_sub) ? keyed.items()[slot] : nullptr;
    while (first && first->left) first = first->left;
    return first;
  };
  if ((!left && (!right || right->left)) || (left && left->right != right)) {
    // Concurrent inserts at the same place: order them by the rules of the
    // data model (origins first, then client ids).
    Item* o;
    if (left) {
      o = left->right;
    } else if (item->parent_sub) {
      o = key_first();
    } else {
      o = parent->start;
    }
    // Most integrations have nothing to order (a new key, an item
    // between neighbours with nothing else there).
    if (o && o != right) left = order_concurrent(doc, item, o, left, right);
    item->left = left;
  }
  // Link into the list.
  if (left) {
    right = left->right;
    left->right = item;
  } else {
    Item* r;
    if (item->parent_sub) {
      r = key_first();
    } else {
      r = parent->start;
      parent->start = item;
    }
    right = r;
  }
  item->right = right;
  if (right) {
    right->left = item;
  } else if (item->parent_sub) {
    if (slot_found) {
      keyed.put_at(slot, item);
    } else {
      keyed.put(item);
    }
    if (left) delete_item(txn, left);  // the newest entry of a key wins
  }
  if (!item->parent_sub && item->countable() && !item->deleted()) parent->length += item->len;
  doc.store_.blocks_for_append(item->id.client).push_back(item);
  // Content-specific integration.
  if (item->content.kind == ContentKind::Type) {
    if (auto* spec = std::get_if<std::shared_ptr<const TypeSpec>>(&item->content.data)) {
      Branch* b = doc.new_branch((*spec)->ref);
      b->node_name = (*spec)->node_name;
      item->content.data = b;
    }
    item->content.branch()->item = item;
  } else if (item->content.kind == ContentKind::Deleted) {
    txn.delete_set_.add(item->id.client, item->id.clock, item->len);
    item->flags |= kDeleted;
  } else if (item->content.kind == ContentKind::Format) {
    parent->formatted = true;
    parent->markers.clear();
  }
  note_change(txn, parent);
  if ((parent->item && parent->item->deleted()) || (item->parent_sub && item->right)) delete_item(txn, item);
}

void Engine::delete_item(Transaction& txn, Item* first) {
  // Deleting a shared type deletes its content; a worklist instead of
  // recursion keeps peer-controlled nesting off the call stack.
  std::vector<Item*> work{first};
  // A child deleted by an earlier transaction is collected along with the
  // type, which no deletion of this one covers: it is listed for merging, so
  // that it can join its collected neighbours.
  auto queue_child = [&](Item* child) {
    if (!child->deleted()) {
      work.push_back(child);
      return;
    }
    auto before = txn.before_state_.find(child->id.client);
    if (before != txn.before_state_.end() && child->id.clock < before->second) txn.merge_structs_.push_back(child->id);
  };
  while (!work.empty()) {
    Item* item = work.back();
    work.pop_back();
    if (item->deleted()) continue;
    Branch* parent = item->parent;
    if (item->countable() && !item->parent_sub) parent->length -= item->len;
    item->flags |= kDeleted;
    txn.delete_set_.add(item->id.client, item->id.clock, item->len);
    note_change(txn, parent);
    if (item->content.kind == ContentKind::Type) {
      Branch* b = item->content.branch();
      for (Item* child = b->start; child; child = child->right) queue_child(child);
      for (Item* child : b->map.items()) queue_child(child);
    }
  }
}

bool Engine::dependencies_present(const Doc& doc, const StructRef& ref) {
  // Strict for every reference, own client included: a reference to a clock
  // that does not exist yet waits instead of pointing nowhere.
  auto present = [&](ID id) { return id.clock < doc.store_.state(id.client); };
  if (ref.origin && !present(*ref.origin)) return false;
  if (ref.right_origin && !present(*ref.right_origin)) return false;
  if (const ID* p = std::get_if<ID>(&ref.parent); p && !present(*p)) return false;
  return true;
}

bool Engine::integrate_ref(Transaction& txn, StructRef& ref, uint64_t offset, std::string* error) {
  Doc& doc = txn.doc_;
  Item* item = doc.pool_.make();
  item->id = ref.id;
  item->len = ref.len;
  if (ref.is_gc) {
    item->content = Content{ContentKind::GC, {}};
    item->flags = kDeleted;
    item->id.clock += offset;
    item->len -= offset;
    doc.store_.blocks_for_append(item->id.client).push_back(item);
    return true;
  }
  item->content = std::move(ref.content);
  Item* left = nullptr;
  Item* right = nullptr;
  if (ref.origin) {
    left = clean_end(txn, *ref.origin);
    item->origin = left->last_id();
    item->flags |= kHasOrigin;
  }
  if (ref.right_origin) {
    right = clean_start(txn, *ref.right_origin);
    item->right_origin = right->id;
    item->flags |= kHasRightOrigin;
  }
  item->left = left;
  item->right = right;
  Branch* parent = nullptr;
  const std::string* sub = nullptr;
  bool gc = false;
  if ((left && left->is_gc()) || (right && right->is_gc())) {
    gc = true;
  } else if (std::holds_alternative<std::monostate>(ref.parent)) {
    if (left) {
      parent = left->parent;
      sub = left->parent_sub;
    }
    if (right) {
      // Neighbours under different parents cannot both be right.
      if (left && (right->parent != left->parent || right->parent_sub != left->parent_sub)) gc = true;
      parent = right->parent;
      sub = right->parent_sub;
    }
    if (!left && !right) gc = true;
  } else if (const ID* pid = std::get_if<ID>(&ref.parent)) {
    Item* parent_item = doc.store_.find(*pid);
    if (!parent_item || parent_item->is_gc() || parent_item->content.kind == ContentKind::Deleted) {
      gc = true;
    } else if (parent_item->content.kind == ContentKind::Type) {
      parent = parent_item->content.branch();
    } else {
      *error = "block parent <" + std::to_string(pid->client) + "#" + std::to_string(pid->clock) +
               "> must be deleted or shared ref type. Type: " +
               std::to_string(static_cast<int>(parent_item->content.kind));
      doc.pool_.release(item);
      return false;
    }
    if (ref.parent_sub) sub = doc.intern(*ref.parent_sub);
  } else {
    parent = doc.root(std::get<std::string>(ref.parent), TypeRef::Undefined);
    if (ref.parent_sub) sub = doc.intern(*ref.parent_sub);
  }
  // Explicit parents must agree with the neighbours' lists too.
  if (!gc && parent && ((left && (left->parent != parent || left->parent_sub != sub)) ||
                        (right && (right->parent != parent || right->parent_sub != sub))))
    gc = true;
  item->parent = gc ? nullptr : parent;
  item->parent_sub = gc ? nullptr : sub;
  integrate(txn, item, offset);
  return true;
}

DeleteSet Engine::apply_delete_set(Transaction& txn, const DeleteSet& ds) {
  Doc& doc = txn.doc_;
  DeleteSet unapplied;
  for (const auto& [client, ranges] : ds.clients()) {
    const uint64_t state = doc.store_.state(client);
    int64_t hint = -1;
    for (const DeleteRange& r : ranges) {
      const uint64_t end = r.clock + r.len;
      if (r.clock >= state) {
        unapplied.add(client, r.clock, r.len);
        continue;
      }
      if (state < end) unapplied.add(client, state, end - state);
      StructStore::Blocks* blocks = doc.store_.blocks(client);
      int64_t index = StructStore::find_index_near(*blocks, r.clock, hint);
      Item* b = (*blocks)[index];
      if (!b->deleted() && b->id.clock < r.clock) {
        Item* split_off = split(txn, b, r.clock - b->id.clock);
        blocks->insert(blocks->begin() + index + 1, split_off);
        ++index;
      }
      while (index < static_cast<int64_t>(blocks->size())) {
        hint = index;
        b = (*blocks)[index++];
        if (b->id.clock >= end) break;
        if (!b->deleted()) {
          if (end < b->id.clock + b->len) {
            Item* split_off = split(txn, b, end - b->id.clock);
            blocks->insert(blocks->begin() + index, split_off);
          }
          delete_item(txn, b);
        }
      }
    }
  }
  return unapplied;
}

namespace {

bool try_merge(Doc& doc, Item* left, Item* right) {
  if (left->is_gc() || right->is_gc()) {
    if (!(left->is_gc() && right->is_gc())) return false;
    left->len += right->len;
    return true;
  }
  if (left->content.kind != right->content.kind) return false;
  const ContentKind k = left->content.kind;
  if (k != ContentKind::Deleted && k != ContentKind::String && k != ContentKind::Json && k != ContentKind::Any)
    return false;
  if (!right->has_origin() || !(right->origin == left->last_id())) return false;
  if (left->right != right) return false;
  if (!same_id(left->has_right_origin(), left->right_origin, right->has_right_origin(), right->right_origin)) return false;
  if (left->id.client != right->id.client || left->id.clock + left->len != right->id.clock) return false;
  if (left->deleted() != right->deleted() || left->has_redone() || right->has_redone()) return false;
  if (k == ContentKind::String) {
    left->content.str_to_edit() += std::as_const(right->content).str();
  } else if (k == ContentKind::Json || k == ContentKind::Any) {
    auto& v = left->content.values_to_edit();
    auto& w = right->content.values_to_edit();
    v.insert(v.end(), std::make_move_iterator(w.begin()), std::make_move_iterator(w.end()));
  }
  for (SearchMarker& m : left->parent->markers) {
    if (m.item == right) {
      m.item = left;
      if (left->visible()) m.index -= left->len;
    }
  }
  Engine::keep_positions_on_merge(doc, left, right);
  if (right->keep()) left->flags |= kKeep;
  left->right = right->right;
  if (left->right) left->right->left = left;
  left->len += right->len;
  return true;
}

// Merges right into left when they merge; right is then released.
bool merge_pair(Doc& doc, ItemPool& pool, Item* left, Item* right) {
  if (is_deleted_block(left) != is_deleted_block(right) || left->is_gc() != right->is_gc()) return false;
  if (!try_merge(doc, left, right)) return false;
  if (right->parent_sub) {
    right->parent->map.replace(right, left);
  }
  pool.release(right);
  return true;
}

// Merges blocks[pos] and the blocks before it while they merge; returns how
// many were merged away.
size_t merge_with_lefts(Doc& doc, ItemPool& pool, StructStore::Blocks& blocks, size_t pos) {
  size_t i = pos;
  for (; i > 0 && merge_pair(doc, pool, blocks[i - 1], blocks[i]); --i) blocks[i] = nullptr;
  const size_t merged = pos - i;
  if (merged) blocks.erase(blocks.begin() + (pos + 1 - merged), blocks.begin() + pos + 1);
  return merged;
}

// Positions first..last (inclusive) whose blocks may merge into the block
// before them.
struct MergeSpan {
  size_t first;
  size_t last;
};

// What merge_with_lefts at every position of the spans gives, in one pass
// that moves the blocks behind the first merge once instead of once per
// merge. Whether two neighbours merge depends on nothing a merge elsewhere
// changes, so the order of the merges does not matter.
void merge_spans(Doc& doc, ItemPool& pool, StructStore::Blocks& blocks, std::vector<MergeSpan>& spans) {
  std::sort(spans.begin(), spans.end(), [](const MergeSpan& a, const MergeSpan& b) { return a.first < b.first; });
  const size_t count = blocks.size();
  size_t read = 0;  // the next block to look at
  size_t kept = 0;  // blocks[0, kept) are final; equal to read until a merge
  for (const MergeSpan& span : spans) {
    const size_t first = std::max({span.first, read, size_t{1}});
    const size_t last = std::min(span.last, count - 1);
    if (first > last) continue;
    if (kept != read) std::move(blocks.begin() + read, blocks.begin() + first, blocks.begin() + kept);
    kept += first - read;
    for (read = first; read <= last; ++read) {
      Item* block = blocks[read];
      if (kept > 0 && merge_pair(doc, pool, blocks[kept - 1], block)) {
        while (kept > 1 && merge_pair(doc, pool, blocks[kept - 2], blocks[kept - 1])) --kept;
        continue;
      }
      blocks[kept++] = block;
    }
  }
  if (kept == read) return;
  std::move(blocks.begin() + read, blocks.end(), blocks.begin() + kept);
  blocks.resize(kept + (count - read));
}

// Turns a block of a collected type into a GC block in place.
void to_gc(Item* b) {
  b->content = Content{ContentKind::GC, {}};
  b->flags = kDeleted;
  b->left = b->right = nullptr;
  b->parent = nullptr;
  b->parent_sub = nullptr;
}

// Drops the content of a deleted item; the children of a deleted type become
// GC blocks. Iterative over nesting.
void collect(Doc& doc, Item* item) {
  std::vector<Branch*> branches;
  if (item->content.kind == ContentKind::Type) branches.push_back(item->content.branch());
  item->content = Content{ContentKind::Deleted, {}};
  while (!branches.empty()) {
    Branch* b = branches.back();
    branches.pop_back();
    std::vector<Item*> children;
    for (Item* c = b->start; c; c = c->right) children.push_back(c);
    for (Item* c : b->map.items())
      for (Item* x = c; x; x = x->left) children.push_back(x);
    b->start = nullptr;
    b->map.clear();
    b->markers.clear();
    Engine::forget_positions(doc, b);
    b->length = 0;
    for (Item* c : children) {
      if (c->is_gc()) continue;
      if (c->content.kind == ContentKind::Type) branches.push_back(c->content.branch());
      to_gc(c);
    }
  }
}

}  // namespace

void Engine::cleanup(Transaction& txn) {
  Doc& doc = txn.doc_;
  DeleteSet& ds = txn.delete_set_;
  if (doc.gc_) {
    for (const auto& [client, ranges] : ds.clients()) {
      StructStore::Blocks* blocks = doc.store_.blocks(client);
      if (!blocks) continue;
      int64_t hint = -1;
      for (const DeleteRange& r : ranges) {
        int64_t si = StructStore::find_index_near(*blocks, r.clock, hint);
        if (si < 0) continue;
        hint = si;
        for (; si < static_cast<int64_t>(blocks->size()); ++si) {
          Item* b = (*blocks)[si];
          if (b->id.clock >= r.clock + r.len) break;
          if (!b->is_gc() && b->deleted() && !b->keep() && b->content.kind != ContentKind::Deleted) collect(doc, b);
        }
      }
    }
  }
  // Merge deleted neighbours: each block from a range's first through the
  // one after its last.
  std::vector<MergeSpan> spans;
  for (const auto& [client, ranges] : ds.clients()) {
    StructStore::Blocks* blocks = doc.store_.blocks(client);
    if (!blocks || blocks->empty()) continue;
    spans.clear();
    int64_t hint = -1;
    for (const DeleteRange& r : ranges) {
      int64_t first = StructStore::find_index_near(*blocks, r.clock, hint);
      if (first >= 0 && (*blocks)[first]->id.clock < r.clock) ++first;
      int64_t last = StructStore::find_index_near(*blocks, r.clock + r.len - 1, first);
      hint = last;
      if (last < 0) last = static_cast<int64_t>(blocks->size()) - 1;
      if (first < 0) first = last + 1;
      spans.push_back({static_cast<size_t>(first), static_cast<size_t>(last) + 1});
    }
    merge_spans(doc, doc.pool_, *blocks, spans);
  }
  // Merge what this transaction added.
  const StateVector after = doc.store_.state_vector();
  for (const auto& [client, clock] : after) {
    auto it = txn.before_state_.find(client);
    const uint64_t before = it == txn.before_state_.end() ? 0 : it->second;
    if (before == clock) continue;
    StructStore::Blocks* blocks = doc.store_.blocks(client);
    const int64_t first = std::max<int64_t>(StructStore::find_index(*blocks, before), 1);
    spans.assign(1, MergeSpan{static_cast<size_t>(first), blocks->size() - 1});
    merge_spans(doc, doc.pool_, *blocks, spans);
  }
  // Merge the pieces of split blocks back where possible (by id: the pieces
  // themselves may have been merged away above).
  for (auto it = txn.merge_structs_.rbegin(); it != txn.merge_structs_.rend(); ++it) {
    StructStore::Blocks* blocks = doc.store_.blocks(it->client);
    const int64_t pos = StructStore::find_index(*blocks, it->clock);
    if (pos < 0) continue;
    if (pos + 1 < static_cast<int64_t>(blocks->size()) &&
        merge_with_lefts(doc, doc.pool_, *blocks, static_cast<size_t>(pos + 1)) > 1)
      continue;
    if (pos > 0) merge_with_lefts(doc, doc.pool_, *blocks, static_cast<size_t>(pos));
  }
  txn.merge_structs_.clear();
}

}  // namespace vmq::crdt

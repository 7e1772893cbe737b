#include "crdt/undo/undo_manager.h"

#include <chrono>

#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"

namespace vmq::crdt {

namespace {

// Parent chains are trees, but redo follows them from peer-made content:
// bound the depth.
constexpr int kMaxRedoDepth = 256;

uint64_t system_millis() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

void keep_item(Item* item) {
  for (int depth = 0; item && !item->keep() && depth < 100000; ++depth) {
    item->flags |= kKeep;
    item = item->parent ? item->parent->item : nullptr;
  }
}

// Calls f for every block in the ranges, splitting blocks at the range ends.
template <class F>
void for_each_block(Transaction& txn, Doc& doc, const DeleteSet& ds, F&& f) {
  for (const auto& [client, ranges] : ds.clients()) {
    for (const DeleteRange& r : ranges) {
      const uint64_t state = doc.store().state(client);
      if (r.clock >= state) continue;
      const uint64_t end = std::min(r.clock + r.len, state);
      Item* b = Engine::clean_start(txn, {client, r.clock});
      while (b && b->id.clock < end) {
        if (end < b->id.clock + b->len) Engine::clean_end(txn, {client, end - 1});
        const uint64_t next = b->id.clock + b->len;
        f(b);
        b = next < end ? doc.store().find({client, next}) : nullptr;
      }
    }
  }
}

}  // namespace

UndoManager::UndoManager(Doc& doc, std::vector<Branch*> scope, Options options)
    : doc_(doc), scope_(scope.begin(), scope.end()), options_(std::move(options)) {
  if (!options_.clock) options_.clock = system_millis;
  observer_ = doc_.observe_after_transaction(
      [this](const TransactionEvent& e) { on_transaction(e.transaction, e.delete_set, e.before_state, e.after_state); },
      &error_);
}

UndoManager::~UndoManager() {
  if (observer_) doc_.unobserve(observer_);
}

void UndoManager::clear() {
  undo_stack_.clear();
  redo_stack_.clear();
}

bool UndoManager::in_scope(const Item* item) const {
  for (Branch* b : scope_)
    if (Engine::is_parent_of(b, item)) return true;
  return false;
}

bool UndoManager::changed_in_scope(const Transaction& txn) const {
  for (Branch* b : txn.changed()) {
    for (int depth = 0; b && depth < 100000; ++depth) {
      if (scope_.count(b)) return true;
      b = b->item && b->item->parent ? b->item->parent : nullptr;
    }
  }
  return false;
}

void UndoManager::on_transaction(Transaction& txn, const DeleteSet& deletes, const StateVector& before,
                                 const StateVector& after) {
  const bool own = txn.origin_owner() == this;
  if (!own && (txn.origin_owner() || !options_.tracked_origins.count(txn.origin()))) return;
  if (!changed_in_scope(txn)) return;
  std::vector<StackItem>& stack = undoing_ ? redo_stack_ : undo_stack_;
  if (undoing_) {
    stop_capturing();  // the next undo must not join this redo step
  } else if (!redoing_) {
    redo_stack_.clear();  // a new change makes the redo history obsolete
  }
  DeleteSet insertions;
  for (const auto& [client, end] : after) {
    auto it = before.find(client);
    const uint64_t start = it == before.end() ? 0 : it->second;
    if (end > start) insertions.add(client, start, end - start);
  }
  insertions.normalize();
  const uint64_t now = options_.clock();
  if (last_change_ > 0 && now >= last_change_ && now - last_change_ < options_.capture_timeout_ms &&
      !stack.empty() && !undoing_ && !redoing_) {
    stack.back().deletions.merge_from(deletes);
    stack.back().insertions.merge_from(insertions);
  } else {
    stack.push_back({insertions, deletes});
  }
  if (!undoing_ && !redoing_) last_change_ = now;
  // Deleted content in scope must survive collection so it can be redone.
  for (const auto& [client, ranges] : deletes.clients()) {
    const StructStore::Blocks* blocks = doc_.store().blocks(client);
    if (!blocks) continue;
    for (const DeleteRange& r : ranges) {
      int64_t i = StructStore::find_index(*blocks, r.clock);
      for (; i >= 0 && i < static_cast<int64_t>(blocks->size()); ++i) {
        Item* b = (*blocks)[i];
        if (b->id.clock >= r.clock + r.len) break;
        if (!b->is_gc() && in_scope(b)) keep_item(b);
      }
    }
  }
}

Item* UndoManager::redo_item(Transaction& txn, Item* item, const std::set<Item*>& redo_set,
                             const DeleteSet& insertions, int depth) {
  if (depth > kMaxRedoDepth) return nullptr;
  if (item->has_redone()) return Engine::clean_start(txn, item->redone);
  Item* parent_item = item->parent->item;
  if (parent_item && parent_item->deleted()) {
    // The parent must come back first, if it is part of this step.
    if (!parent_item->has_redone() &&
        (!redo_set.count(parent_item) || !redo_item(txn, parent_item, redo_set, insertions, depth + 1)))
      return nullptr;
    for (int guard = 0; parent_item->has_redone() && guard < kMaxRedoDepth; ++guard)
      parent_item = Engine::clean_start(txn, parent_item->redone);
    if (parent_item->is_gc() || parent_item->content.kind != ContentKind::Type) return nullptr;
  }
  Branch* parent = parent_item ? parent_item->content.branch() : item->parent;
  auto belongs = [&](Item* x) { return x && x->parent && x->parent->item == parent_item; };
  auto trace = [&](Item* x) {
    for (int guard = 0; x && !belongs(x) && guard < kMaxRedoDepth; ++guard)
      x = x->has_redone() ? Engine::clean_start(txn, x->redone) : nullptr;
    return belongs(x) ? x : nullptr;
  };
  Item* left = nullptr;
  Item* right = nullptr;
  if (!item->parent_sub) {
    for (left = item->left; left; left = left->left)
      if (Item* t = trace(left)) {
        left = t;
        break;
      }
    for (right = item; right; right = right->right)
      if (Item* t = trace(right)) {
        right = t;
        break;
      }
  } else if (parent != item->parent) {
    // The parent came back as a new type: the value goes there, after what
    // that type holds under the key by now. A left neighbour in the old
    // type's chain would carry the old parent to every peer (an item with an
    // origin takes its origin's parent), leaving the new type without it.
    left = parent->map.find(*item->parent_sub);
  } else if (item->right) {
    left = item;
    while (left && left->right && (left->right->has_redone() || insertions.contains(left->right->id))) {
      left = left->right;
      for (int guard = 0; left->has_redone() && guard < kMaxRedoDepth; ++guard)
        left = Engine::clean_start(txn, left->redone);
    }
    // A newer value from another peer wins over redoing this one, unless
    // that value is gone as well (it lost to the change being undone): the
    // key would then be left with no value at all, so this one comes back
    // after the newest.
    if (left && left->right) {
      for (Item* newer = left->right; newer; newer = newer->right) {
        if (!newer->deleted() && !insertions.contains(newer->id)) return nullptr;
      }
      left = parent->map.find(*item->parent_sub);
    }
  } else {
    left = parent->map.find(*item->parent_sub);
  }
  Content copy;
  if (item->content.kind == ContentKind::Type) {
    const Branch* old = item->content.branch();
    Branch* fresh = doc_.new_branch(old->ref);
    fresh->node_name = old->node_name;
    copy.kind = ContentKind::Type;
    copy.data = fresh;
  } else {
    copy = item->content;
  }
  Item* redone = Engine::insert_local(txn, parent, left, right, item->parent_sub, std::move(copy));
  item->redone = redone->id;
  item->flags |= kHasRedone;
  keep_item(redone);
  return redone;
}

bool UndoManager::pop(std::vector<StackItem>& stack) {
  auto txn = doc_.transact_owned(std::string(), this, nullptr);
  if (!txn) return false;
  bool changed = false;
  while (!stack.empty() && !changed) {
    StackItem step = std::move(stack.back());
    stack.pop_back();
    std::vector<Item*> to_delete;
    std::set<Item*> redo_set;
    std::vector<Item*> redo_order;
    for_each_block(*txn, doc_, step.insertions, [&](Item* b) {
      if (b->is_gc()) return;
      Item* target = b;
      for (int guard = 0; target && target->has_redone() && guard < kMaxRedoDepth; ++guard) {
        ID next = target->redone;
        Item* found = doc_.store().find(next);
        if (!found) break;
        target = found->id.clock < next.clock ? Engine::clean_start(*txn, next) : found;
      }
      if (target && !target->is_gc() && !target->deleted() && in_scope(target)) to_delete.push_back(target);
    });
    for_each_block(*txn, doc_, step.deletions, [&](Item* b) {
      if (!b->is_gc() && in_scope(b) && !step.insertions.contains(b->id) && redo_set.insert(b).second)
        redo_order.push_back(b);
    });
    for (Item* item : redo_order)
      if (redo_item(*txn, item, redo_set, step.insertions, 0)) changed = true;
    // Children before parents.
    for (auto it = to_delete.rbegin(); it != to_delete.rend(); ++it) {
      if (!(*it)->deleted()) {
        Engine::delete_item(*txn, *it);
        changed = true;
      }
    }
  }
  txn->commit();
  return changed;
}

bool UndoManager::undo() {
  undoing_ = true;
  const bool changed = pop(undo_stack_);
  undoing_ = false;
  return changed;
}

bool UndoManager::redo() {
  redoing_ = true;
  const bool changed = pop(redo_stack_);
  redoing_ = false;
  return changed;
}

}  // namespace vmq::crdt

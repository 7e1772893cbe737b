// Doc::copy_as: the whole state of a document, block for block, in a new
// document. Every pointer of the copy (neighbours, parents, owners, map
// entries, search markers, type contents, interned keys) is translated to
// the copy's own blocks, branches and keys, so the copy holds exactly what
// hydrating it from the document's whole-state update would hold, without
// encoding, decoding or integrating anything. Heap-held texts and values are
// shared by the two documents rather than copied (see Content::share).
#include <unordered_map>

#include "crdt/doc/doc.h"

namespace vmq::crdt {

namespace {

// Old blocks to new ones through the stores, for blocks outside the pool
// image: every block is the block of its own starting clock in its client's
// list, at the same index in both.
class BlockMap {
 public:
  BlockMap(const StructStore& from, const std::unordered_map<uint64_t, StructStore::Blocks>& to)
      : from_(from), to_(to) {}

  Item* operator()(const Item* old) {
    if (old == nullptr) return nullptr;
    if (old->id.client != client_ || old_blocks_ == nullptr) {
      client_ = old->id.client;
      old_blocks_ = from_.blocks(client_);
      new_blocks_ = &to_.at(client_);
    }
    const int64_t index = StructStore::find_index(*old_blocks_, old->id.clock);
    return (*new_blocks_)[static_cast<size_t>(index)];
  }

 private:
  const StructStore& from_;
  const std::unordered_map<uint64_t, StructStore::Blocks>& to_;
  uint64_t client_ = 0;
  const StructStore::Blocks* old_blocks_ = nullptr;
  const StructStore::Blocks* new_blocks_ = nullptr;
};

}  // namespace

std::unique_ptr<Doc> Doc::copy_as(uint64_t client_id, std::string guid) const {
  if (active_ != nullptr) return nullptr;
  auto copy = std::make_unique<Doc>(client_id, std::move(guid));
  copy->gc_ = gc_;
  copy->text_position_cache_ = text_position_cache_;
  copy->keys_ = keys_;
  copy->search_ = search_;
  copy->transactions_ = transactions_;  // the branches copied keep their serials
  copy->pending_structs_ = pending_structs_;
  copy->pending_ds_ = pending_ds_;

  // Branches first, in their order, so type contents can name them.
  copy->branches_.copy_from(branches_);
  // Blocks in a row mostly share their parent.
  const Branch* last_old = nullptr;
  Branch* last_new = nullptr;
  const auto branch_of = [&](Branch* old) -> Branch* {
    if (old == nullptr) return nullptr;
    if (old != last_old) {
      last_old = old;
      last_new = &copy->branches_[old->serial];
    }
    return last_new;
  };
  // Interned keys by address: far fewer keys than blocks.
  std::unordered_map<const std::string*, const std::string*> keys;
  keys.reserve(keys_.size());
  for (const std::string& key : keys_) keys.emplace(&key, &*copy->keys_.find(key));
  const auto key_of = [&](const std::string* old) { return old == nullptr ? nullptr : keys.at(old); };

  // The blocks, content and all, each at its original's place in a
  // slot-for-slot image of the pool; their pointers still name the old ones.
  // A block outside the pool (none today) is copied apart and found by clock.
  ItemPool::Image image(pool_, copy->pool_);
  auto& clients = copy->store_.clients_;
  clients.reserve(store_.clients().size());
  for (const auto& [client, blocks] : store_.clients()) {
    StructStore::Blocks& into = clients[client];
    into.reserve(blocks.size());
    for (const Item* block : blocks) {
      // The pool's items are not const objects; sharing keeps their values
      // (and addresses of their characters and values) as they are.
      const_cast<Item*>(block)->content.share();
      Item* item = image.copy(block);
      if (item == nullptr) {
        item = copy->pool_.make();
        *item = *block;
      }
      into.push_back(item);
    }
  }
  image.finish();
  BlockMap by_clock(store_, clients);
  const auto block_of = [&](const Item* old) -> Item* {
    if (old == nullptr) return nullptr;
    if (Item* found = image(old)) return found;
    return by_clock(old);
  };
  for (auto& [client, blocks] : clients) {
    for (Item* item : blocks) {
      item->left = block_of(item->left);
      item->right = block_of(item->right);
      item->parent = branch_of(item->parent);
      item->parent_sub = key_of(item->parent_sub);
      if (auto* type = std::get_if<Branch*>(&item->content.data)) *type = branch_of(*type);
    }
  }
  for (size_t serial = 0; serial < copy->branches_.size(); ++serial) {
    Branch* branch = &copy->branches_[serial];
    branch->start = block_of(branch->start);
    branch->item = block_of(branch->item);
    for (Item*& item : branch->map.items_to_translate()) item = block_of(item);
    for (SearchMarker& marker : branch->markers) marker.item = block_of(marker.item);
  }
  for (const auto& [name, root] : roots_) copy->roots_.emplace(name, branch_of(root));
  return copy;
}

}  // namespace vmq::crdt

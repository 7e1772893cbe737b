#include "crdt/doc/doc.h"

#include "crdt/doc/engine.h"
#include "crdt/types/types.h"

namespace vmq::crdt {

Transaction::Transaction(Doc& doc, std::string origin, const void* owner)
    : doc_(doc),
      origin_(std::move(origin)),
      origin_owner_(owner),
      before_state_(doc.store_.state_vector()),
      serial_(++doc.transactions_) {}

Transaction::~Transaction() { commit(); }

void Transaction::commit() {
  if (committed_) return;
  committed_ = true;
  doc_.commit(*this);
}

Doc::Doc(uint64_t client_id, std::string guid) : client_id_(client_id), guid_(std::move(guid)) {}

Doc::~Doc() = default;

bool Doc::set_client_id(uint64_t client_id) {
  if (active_ != nullptr || store_.state(client_id) != 0 || pending_structs_.contains(client_id)) return false;
  client_id_ = client_id;
  return true;
}

std::unique_ptr<Transaction> Doc::transact(std::string origin, std::string* error) {
  return transact_owned(std::move(origin), nullptr, error);
}

std::unique_ptr<Transaction> Doc::transact_owned(std::string origin, const void* owner, std::string* error) {
  if (active_) {
    if (error) *error = std::string(kTransactionBusy);
    return nullptr;
  }
  std::unique_ptr<Transaction> txn(new Transaction(*this, std::move(origin), owner));
  active_ = txn.get();
  return txn;
}

void Doc::commit(Transaction& txn) {
  txn.delete_set_.normalize();
  const StateVector after = store_.state_vector();
  if (!observers_.empty()) {
    TransactionEvent event{txn, txn.delete_set_, txn.before_state_, after};
    // Copy: an observer may unsubscribe itself.
    auto observers = observers_;
    for (auto& [id, observer] : observers) observer(event);
  }
  Engine::cleanup(txn);
  active_ = nullptr;
  if (!update_observers_.empty() && (after != txn.before_state_ || !txn.delete_set_.empty())) {
    const std::string update = encode_update_since(*this, txn.before_state_, txn.delete_set_);
    auto observers = update_observers_;
    for (auto& [id, observer] : observers) observer(update, txn);
  }
}

uint64_t Doc::observe_updates(UpdateObserver observer) {
  const uint64_t id = next_observer_++;
  update_observers_.emplace_back(id, std::move(observer));
  return id;
}

Branch* Doc::new_branch(TypeRef ref) {
  Branch* branch = branches_.make();
  branch->ref = ref;
  return branch;
}

Branch* Doc::root(std::string_view name, TypeRef ref) {
  auto it = roots_.find(name);
  if (it != roots_.end()) {
    Branch* b = it->second;
    if (b->ref == TypeRef::Undefined) b->ref = ref;
    return b;
  }
  Branch* b = new_branch(ref);
  b->root_name = std::string(name);
  roots_.emplace(std::string(name), b);
  return b;
}

const std::string* Doc::intern(std::string_view key) {
  // Literals lie packed side by side, several to eight bytes: the address
  // is mixed before picking a slot, so neighbours do not share one.
  const uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.data())) * 0x9E3779B97F4A7C15ull;
  RecentKey& recent = recent_keys_[mixed >> (64 - kRecentKeyBits)];
  if (recent.key && recent.text == key.data() && *recent.key == key) return recent.key;
  auto it = keys_.find(key);
  if (it == keys_.end()) it = keys_.emplace(key).first;
  recent = {key.data(), &*it};
  return &*it;
}

Branch* Doc::find_root(std::string_view name) const {
  auto it = roots_.find(name);
  return it == roots_.end() ? nullptr : it->second;
}

std::vector<std::string> Doc::root_names() const {
  std::vector<std::string> names;
  for (const auto& [name, b] : roots_) names.push_back(name);
  return names;
}

namespace {
template <class Ref>
Ref typed_root(Doc& doc, Branch* b, TypeRef ref) {
  return (b && b->ref == ref) ? Ref(&doc, b) : Ref();
}
}  // namespace

TextRef Doc::get_or_create_text(std::string_view name) {
  return typed_root<TextRef>(*this, root(name, TypeRef::Text), TypeRef::Text);
}
MapRef Doc::get_or_create_map(std::string_view name) {
  return typed_root<MapRef>(*this, root(name, TypeRef::Map), TypeRef::Map);
}
ArrayRef Doc::get_or_create_array(std::string_view name) {
  return typed_root<ArrayRef>(*this, root(name, TypeRef::Array), TypeRef::Array);
}

ApplyResult Doc::apply_update(Transaction& txn, DecodedUpdate update) {
  ApplyResult result;
  for (auto& [client, refs] : update.clients) {
    auto waiting = pending_structs_.find(client);
    size_t i = 0;
    // Fast path: with nothing waiting for this client, integrate in order for
    // as long as each struct's dependencies are present.
    if (waiting == pending_structs_.end()) {
      for (; i < refs.size(); ++i) {
        StructRef& ref = refs[i];
        const uint64_t local = store_.state(client);
        if (ref.id.clock + ref.len <= local) continue;
        if (ref.id.clock > local || !Engine::dependencies_present(*this, ref)) break;
        std::string error;
        if (!Engine::integrate_ref(txn, ref, local - ref.id.clock, &error)) {
          result.ok = false;
          result.error = std::move(error);
          return result;
        }
      }
      if (i == refs.size()) continue;
    }
    const uint64_t state = store_.state(client);
    auto& queue = pending_structs_[client];
    for (; i < refs.size(); ++i) {
      StructRef& ref = refs[i];
      if (ref.id.clock + ref.len <= state) continue;  // already known
      auto [it, inserted] = queue.try_emplace(ref.id.clock);
      if (inserted || it->second.len < ref.len) it->second = std::move(ref);
    }
    if (queue.empty()) pending_structs_.erase(client);
  }
  // Integrate whatever has its dependencies, until nothing moves.
  for (bool progress = true; progress && result.ok;) {
    progress = false;
    for (auto cit = pending_structs_.begin(); cit != pending_structs_.end() && result.ok;) {
      auto& queue = cit->second;
      while (!queue.empty()) {
        auto it = queue.begin();
        StructRef& ref = it->second;
        const uint64_t local = store_.state(ref.id.client);
        if (ref.id.clock + ref.len <= local) {
          queue.erase(it);
          continue;
        }
        if (ref.id.clock > local || !Engine::dependencies_present(*this, ref)) break;
        std::string error;
        if (!Engine::integrate_ref(txn, ref, local - ref.id.clock, &error)) {
          queue.erase(it);
          result.ok = false;
          result.error = std::move(error);
          break;
        }
        queue.erase(it);
        progress = true;
      }
      cit = queue.empty() ? pending_structs_.erase(cit) : std::next(cit);
    }
  }
  if (!result.ok) return result;
  DeleteSet ds = std::move(pending_ds_);
  pending_ds_ = DeleteSet();
  ds.merge_from(update.delete_set);
  pending_ds_ = Engine::apply_delete_set(txn, ds);
  pending_ds_.normalize();
  return result;
}

bool Doc::has_pending() const { return !pending_structs_.empty() || !pending_ds_.empty(); }

StateVector Doc::pending_missing() const {
  StateVector missing;
  for (const auto& [client, queue] : pending_structs_)
    if (!queue.empty()) missing[client] = store_.state(client);
  return missing;
}

DeleteSet Doc::delete_set() const {
  DeleteSet ds;
  for (const auto& [client, blocks] : store_.clients())
    for (const Item* b : blocks)
      if (b->deleted()) ds.add(client, b->id.clock, b->len);
  ds.normalize();
  return ds;
}

uint64_t Doc::observe_after_transaction(Observer observer, std::string* error) {
  if (active_) {
    if (error) *error = std::string(kTransactionBusy);
    return 0;
  }
  const uint64_t id = next_observer_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void Doc::unobserve(uint64_t id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
  std::erase_if(update_observers_, [id](const auto& entry) { return entry.first == id; });
}

size_t Doc::block_count() const {
  size_t n = 0;
  for (const auto& [client, blocks] : store_.clients()) n += blocks.size();
  return n;
}

size_t Doc::memory_bytes() const {
  size_t bytes = pool_.capacity_bytes() + branches_.size() * sizeof(Branch);
  for (const auto& [client, blocks] : store_.clients()) {
    bytes += blocks.capacity() * sizeof(Item*);
    for (const Item* b : blocks) {
      if (b->content.kind == ContentKind::String) bytes += b->content.str().capacity() * sizeof(char16_t);
      else if (!std::holds_alternative<Any>(b->content.data))  // inline: counted with the item
        bytes += b->content.given_values().size() * sizeof(Any);  // deferred: none yet
    }
  }
  return bytes;
}

}  // namespace vmq::crdt

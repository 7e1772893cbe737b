// Doc: one CRDT document of the Yjs data model, with its root types, its
// single write transaction at a time, and its after-transaction observers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "crdt/doc/branch_store.h"
#include "crdt/doc/store.h"
#include "crdt/model/block.h"
#include "crdt/model/id.h"
#include "crdt/types/markers.h"
#include "crdt/types/text_position_cache.h"
#include "crdt/types/text_tail.h"
#include "crdt/update/update.h"

namespace vmq::crdt {

class Doc;
class TextRef;
class MapRef;
class ArrayRef;

inline constexpr std::string_view kTransactionBusy =
    "Failed to acquire read-write transaction. Drop other transactions and retry.";

// A write transaction. Commit happens at destruction (or commit()); only one
// may be open per document.
class Transaction {
 public:
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void commit();
  Doc& doc() { return doc_; }
  const std::string& origin() const { return origin_; }
  // Set for transactions an undo manager runs on its own behalf.
  const void* origin_owner() const { return origin_owner_; }
  const StateVector& before_state() const { return before_state_; }
  const DeleteSet& delete_set() const { return delete_set_; }
  // The branches changed, each once, in the order of their first change.
  const std::vector<Branch*>& changed() const { return changed_; }

 private:
  friend class Doc;
  friend struct Engine;
  friend class TextRef;
  friend class ArrayRef;
  friend class MapRef;
  friend class UndoManager;
  friend struct TextPositionMemo;
  Transaction(Doc& doc, std::string origin, const void* owner);

  Doc& doc_;
  std::string origin_;
  const void* origin_owner_ = nullptr;
  StateVector before_state_;
  DeleteSet delete_set_;
  std::vector<ID> merge_structs_;  // right halves of splits
  // Listed once each: a branch listed here carries this serial.
  uint64_t serial_;
  std::vector<Branch*> changed_;
  Branch* marker_owner_ = nullptr;  // branch whose markers the running op maintains
  bool committed_ = false;
};

// What after-transaction observers see.
struct TransactionEvent {
  Transaction& transaction;
  const DeleteSet& delete_set;      // normalized
  const StateVector& before_state;
  const StateVector& after_state;
};

struct ApplyResult {
  bool ok = true;
  std::string error;  // "block parent ... must be deleted or shared ref type. Type: ..."
};

class Doc {
 public:
  explicit Doc(uint64_t client_id, std::string guid = {});
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
  ~Doc();

  uint64_t client_id() const { return client_id_; }
  // Makes new local items under another client id, so a document written
  // under one id (a bootstrap) can go on under the next writer's. Refused
  // (false) while a transaction is open or once the document holds or waits
  // for items of that id: its clocks must start fresh.
  bool set_client_id(uint64_t client_id);
  const std::string& guid() const { return guid_; }
  // A new document holding this one's whole state (blocks, roots, pending
  // structs and deletions) that writes under `client_id`: what hydrating an
  // empty document from encode_state_as_update would hold, made by copying.
  // Observers, undo histories and remembered text positions stay behind.
  // Null while a transaction is open.
  std::unique_ptr<Doc> copy_as(uint64_t client_id, std::string guid) const;
  // Garbage collection of deleted content (on by default).
  void set_gc(bool on) { gc_ = on; }
  bool gc() const { return gc_; }
  // Text lookups continue from the last position found in the text instead
  // of walking from its start or from a search marker (on by default): see
  // text_position_cache.h. The produced items and markers are the same either
  // way; tests turn it off to compare.
  void set_text_position_cache(bool on) { text_position_cache_ = on; }
  bool text_position_cache() const { return text_position_cache_; }

  // Opens the write transaction; nullptr with kTransactionBusy in *error when
  // one is open.
  std::unique_ptr<Transaction> transact(std::string origin = {}, std::string* error = nullptr);
  std::unique_ptr<Transaction> transact_owned(std::string origin, const void* owner, std::string* error);
  bool in_transaction() const { return active_ != nullptr; }

  // Roots. get_or_create_* types an untyped root on first typed access; it
  // returns an empty ref when the root already has a different type.
  TextRef get_or_create_text(std::string_view name);
  MapRef get_or_create_map(std::string_view name);
  ArrayRef get_or_create_array(std::string_view name);
  Branch* find_root(std::string_view name) const;
  std::vector<std::string> root_names() const;

  // Applies a decoded update in the transaction; structs and deletions whose
  // dependencies are missing wait as pending until they arrive.
  ApplyResult apply_update(Transaction& txn, DecodedUpdate update);
  bool has_pending() const;
  // Missing state that pending structs wait for (client to clock).
  StateVector pending_missing() const;
  // What waits: structs per client by clock, and deletions of structs not
  // here yet. Full-state updates carry both.
  const std::map<uint64_t, std::map<uint64_t, StructRef>>& pending_structs() const { return pending_structs_; }
  const DeleteSet& pending_delete_set() const { return pending_ds_; }

  StateVector state_vector() const { return store_.state_vector(); }
  DeleteSet delete_set() const;  // from the store
  const StructStore& store() const { return store_; }

  // After-transaction observers; returns 0 (and sets *error) while a
  // transaction is open.
  using Observer = std::function<void(const TransactionEvent&)>;
  uint64_t observe_after_transaction(Observer observer, std::string* error = nullptr);
  void unobserve(uint64_t id);
  // Called after each committed transaction that changed something, with the
  // v1 update holding exactly that change.
  using UpdateObserver = std::function<void(const std::string& update, const Transaction& txn)>;
  uint64_t observe_updates(UpdateObserver observer);

  // Items the position searches of text and list lookups have stepped over
  // so far, for tests that check how that work grows.
  uint64_t position_steps() const { return search_.steps; }

  // Memory held by blocks and content, roughly.
  size_t memory_bytes() const;
  size_t block_count() const;

 private:
  friend class Transaction;
  friend struct Engine;
  friend class TextRef;
  friend class MapRef;
  friend class ArrayRef;
  friend class UndoManager;
  friend struct TextPositionMemo;
  friend struct TextTailScope;

  Branch* new_branch(TypeRef ref);
  Branch* root(std::string_view name, TypeRef ref);
  const std::string* intern(std::string_view key);
  void commit(Transaction& txn);

  uint64_t client_id_;
  std::string guid_;
  bool gc_ = true;
  bool text_position_cache_ = true;
  StructStore store_;
  ItemPool pool_;
  BranchStore branches_;
  std::map<std::string, Branch*, std::less<>> roots_;
  // Looked up by view, so only new keys make a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_set<std::string, KeyHash, std::equal_to<>> keys_;
  // The keys last interned, by the address of the text they came as: most
  // keys are literals given again and again, and comparing with the one
  // candidate at that address is cheaper than hashing. The text is compared
  // in full, so an address reused for other text only misses.
  struct RecentKey {
    const char* text = nullptr;
    const std::string* key = nullptr;
  };
  static constexpr unsigned kRecentKeyBits = 7;
  std::array<RecentKey, size_t{1} << kRecentKeyBits> recent_keys_{};
  // Transactions opened so far: each one's serial, above any a branch of
  // this document (or of the one it was copied from) carries.
  uint64_t transactions_ = 0;
  Transaction* active_ = nullptr;
  std::vector<std::pair<uint64_t, Observer>> observers_;
  std::vector<std::pair<uint64_t, UpdateObserver>> update_observers_;
  uint64_t next_observer_ = 1;
  PositionSearch search_;
  // Per text, the positions its last lookups found (text_position_cache.h).
  std::unordered_map<const Branch*, TextPositions> text_positions_;
  // The trailing-run index of the text last written near its end
  // (text_tail.h); one at a time keeps its memory to one story's.
  std::optional<TextTail> text_tail_;
  // Structs waiting for missing dependencies, per client by clock.
  std::map<uint64_t, std::map<uint64_t, StructRef>> pending_structs_;
  DeleteSet pending_ds_;
};

}  // namespace vmq::crdt

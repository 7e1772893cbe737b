// UndoManager: records tracked transactions on a scope of shared types as
// undo steps (insertion and deletion sets) and reverts or re-applies them.
// Changes less than the capture timeout apart join one step.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "crdt/model/id.h"

namespace vmq::crdt {

class Doc;
class Transaction;
struct Branch;
struct Item;

class UndoManager {
 public:
  struct StackItem {
    DeleteSet insertions;
    DeleteSet deletions;
  };
  struct Options {
    uint64_t capture_timeout_ms = 500;
    // Milliseconds; never going back. Defaults to the system clock.
    std::function<uint64_t()> clock;
    // Origins whose transactions are recorded; the manager's own undo and
    // redo transactions always are.
    std::set<std::string> tracked_origins{std::string()};
  };

  // Fails (valid() false, error() set) when a transaction is open.
  UndoManager(Doc& doc, std::vector<Branch*> scope, Options options);
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;
  ~UndoManager();

  bool valid() const { return observer_ != 0; }
  const std::string& error() const { return error_; }

  void add_tracked_origin(std::string origin) { options_.tracked_origins.insert(std::move(origin)); }
  // The next recorded change opens a new step.
  void stop_capturing() { last_change_ = 0; }
  // Revert / re-apply the newest step; true when the document changed.
  bool undo();
  bool redo();
  size_t undo_stack_len() const { return undo_stack_.size(); }
  size_t redo_stack_len() const { return redo_stack_.size(); }
  const std::vector<StackItem>& undo_stack() const { return undo_stack_; }
  const std::vector<StackItem>& redo_stack() const { return redo_stack_; }
  void clear();

 private:
  void on_transaction(Transaction& txn, const DeleteSet& deletes, const StateVector& before,
                      const StateVector& after);
  bool in_scope(const Item* item) const;
  bool changed_in_scope(const Transaction& txn) const;
  bool pop(std::vector<StackItem>& stack);
  Item* redo_item(Transaction& txn, Item* item, const std::set<Item*>& redo_set, const DeleteSet& insertions,
                  int depth);

  Doc& doc_;
  std::set<Branch*> scope_;
  Options options_;
  std::vector<StackItem> undo_stack_;
  std::vector<StackItem> redo_stack_;
  uint64_t last_change_ = 0;
  bool undoing_ = false;
  bool redoing_ = false;
  uint64_t observer_ = 0;
  std::string error_;
};

}  // namespace vmq::crdt

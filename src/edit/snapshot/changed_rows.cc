#include "edit/snapshot/changed_rows.h"

namespace vmq::edit {

ChangedRows::ChangedRows(const crdt::Doc& doc) : start_(doc.state_vector()) {}

void ChangedRows::note(const crdt::TransactionEvent& event) {
  if (lost_) return;
  for (const crdt::Branch* branch : event.transaction.changed()) {
    // A root changed: entries were added or removed, which unchanged() sees
    // from the entry it is given.
    if (branch->item == nullptr) continue;
    // Up to the row: the branch whose owner sits directly in a root.
    while (branch->item != nullptr && branch->item->parent != nullptr && branch->item->parent->item != nullptr) {
      branch = branch->item->parent;
    }
    if (branch->item == nullptr || branch->item->parent == nullptr) {
      lost_ = true;
      touched_.clear();
      return;
    }
    touched_.insert(branch);
  }
}

bool ChangedRows::unchanged(const crdt::Branch* row) const {
  if (lost_ || row == nullptr || row->item == nullptr) return false;
  const crdt::ID id = row->item->id;
  const auto started = start_.find(id.client);
  if (started == start_.end() || id.clock >= started->second) return false;
  return !touched_.contains(row);
}

uint64_t observe_changed_rows(crdt::Doc& doc, const std::shared_ptr<ChangedRows>& changes) {
  return doc.observe_after_transaction([changes](const crdt::TransactionEvent& event) { changes->note(event); });
}

}  // namespace vmq::edit

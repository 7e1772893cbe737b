// Which rows of a deck document still hold what they held at a starting
// point, so that a reader holding records read at that point can take them
// over instead of reading the rows again.
//
// A row is an entry of a root map (a slide, shape or story). It is as it was
// when its entry already existed at the start (an entry that is visible now
// and existed then was the key's entry then too: deleted entries stay
// deleted) and no transaction since changed anything at or below it. Every
// change of content integrates or deletes an item, which marks the item's
// branch changed in its transaction, whoever made it: local edits, undo and
// redo, peer updates and what they released from waiting alike.
#pragma once

#include <memory>
#include <unordered_set>

#include "crdt/doc/doc.h"

namespace vmq::edit {

class ChangedRows {
 public:
  // Starts from the document as it is now.
  explicit ChangedRows(const crdt::Doc& doc);

  // The after-transaction observer's work.
  void note(const crdt::TransactionEvent& event);
  // Whether the row whose branch this is (an entry of a root map, found
  // now) holds what it held at the start.
  bool unchanged(const crdt::Branch* row) const;

 private:
  crdt::StateVector start_;
  std::unordered_set<const crdt::Branch*> touched_;  // rows changed since the start
  // A change that could not be traced to a row: nothing counts as unchanged.
  bool lost_ = false;
};

// Keeps `changes` noting every transaction of `doc` for as long as the
// returned subscription id stays registered; 0 while a transaction is open.
uint64_t observe_changed_rows(crdt::Doc& doc, const std::shared_ptr<ChangedRows>& changes);

}  // namespace vmq::edit

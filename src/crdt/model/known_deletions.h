// The clocks a document is known to have deleted, noted from the delete
// sets applied to it. Peers send their whole delete set with every update,
// so a caller that filters incoming delete sets through this pays only for
// the ranges the document has not seen. Deletion is for good, so what is
// noted stays true of the document; it never holds more than the document
// has deleted, and a caller that drops it loses only the shortcut.
#pragma once

#include "crdt/doc/doc.h"
#include "crdt/model/id.h"

namespace vmq::crdt {

// Both normalized: the clocks of `from` that `covered` does not hold.
DeleteSet without(const DeleteSet& from, const DeleteSet& covered);
// Both normalized: adds other's ranges to `into` in one linear pass per client.
void merge_normalized(DeleteSet& into, const DeleteSet& other);

class KnownDeletions {
 public:
  // The part of `incoming` (normalized here) not yet known deleted.
  DeleteSet unseen(DeleteSet incoming) const;
  // After `applied` was applied to `doc`: what of it lies below the
  // document's state is deleted there now (the rest waits as pending).
  void note_applied(const Doc& doc, DeleteSet applied);
  const DeleteSet& known() const { return known_; }

 private:
  DeleteSet known_;  // normalized
};

}  // namespace vmq::crdt

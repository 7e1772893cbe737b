// Which rows of a deck document transactions changed: for every item a
// transaction inserted or deleted, the key under its root map that it lies
// below (however deep), or the root itself for the slide order. What the
// merge gate re-reads after a peer update instead of the whole deck.
#pragma once

#include <set>
#include <string>

#include "crdt/doc/doc.h"

namespace vmq::edit {

struct TouchedRows {
  using Keys = std::set<std::string, std::less<>>;
  Keys slides, shapes, stories, comments;
  bool order = false;  // "pptx:slide-order"
  bool meta = false;
  // A change under another root, or one whose root could not be found:
  // only a read of the whole deck tells what it did.
  bool unknown = false;

  bool empty() const {
    return slides.empty() && shapes.empty() && stories.empty() && comments.empty() && !order && !meta && !unknown;
  }
  void clear() { *this = TouchedRows(); }
};

// Adds what the committing transaction changed. Call from an
// after-transaction observer, while its items are as it left them.
void note_transaction(TouchedRows& touched, const crdt::TransactionEvent& event);

}  // namespace vmq::edit

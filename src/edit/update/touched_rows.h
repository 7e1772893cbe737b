// Which rows of a deck document transactions changed: for every item a
// transaction inserted or deleted, the key under its root map that it lies
// below (however deep), or the root itself for the slide order. What the
// merge gate re-reads after a peer update instead of the whole deck.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "crdt/doc/doc.h"

namespace vmq::edit {

struct TouchedRows {
  using Keys = std::set<std::string, std::less<>>;
  Keys slides, shapes, stories, comments;
  // Of the touched shape rows, those written, replaced or deleted as a
  // whole, and for the others the columns (keys of the row) their changes
  // lay under.
  Keys whole_shapes;
  std::map<std::string, Keys, std::less<>> shape_columns;
  bool order = false;  // "pptx:slide-order"
  bool meta = false;
  // A change under another root, or one whose root could not be found:
  // only a read of the whole deck tells what it did.
  bool unknown = false;

  bool empty() const {
    return slides.empty() && shapes.empty() && stories.empty() && comments.empty() && !order && !meta && !unknown;
  }
  void clear() { *this = TouchedRows(); }
  // Whether a change reached the column of the shape row since the rows
  // were last read.
  bool shape_column_changed(std::string_view row, std::string_view column) const;
};

// Adds what the committing transaction changed. Call from an
// after-transaction observer, while its items are as it left them.
void note_transaction(TouchedRows& touched, const crdt::TransactionEvent& event);

}  // namespace vmq::edit

// The gate a merged deck passes before a peer's update is taken, read
// incrementally: the snapshot of the last deck that passed is kept with what
// each of its slides read (slide row, shape rows, stories), and after a
// change only the slides whose reads it touched are read again, the touched
// stories checked, and the comments listed again when they or the slides
// changed. It passes exactly the decks package_from_meta (with the session's
// package) passes and gives the same snapshot; a deck it refuses is read
// whole by the caller, for package_from_meta's own first error.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crdt/doc/doc.h"
#include "edit/error/edit_error.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/update/touched_rows.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

class MergeGate {
 public:
  // Reads the whole deck (package_from_meta) and keeps what passed.
  EditResult<std::shared_ptr<const DeckSnapshot>> read_all(crdt::Doc& doc, const pptx::PptxPackage& package);
  // Reads again what `touched` changed since the last pass; needs one.
  EditResult<std::shared_ptr<const DeckSnapshot>> read_touched(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                               const TouchedRows& touched);
  bool ready() const { return snapshot_ != nullptr; }

 private:
  // What one slide of the snapshot read.
  struct SlideReads {
    std::set<std::string, std::less<>> shapes;   // ids looked up in "pptx:shapes"
    std::set<std::string, std::less<>> stories;  // ids looked up in "pptx:stories"
    uint64_t records = 0;                        // shape records it took of the read budget
  };
  static SlideReads reads_of(const crdt::MapRef& slides, const SlideRecord& slide);
  static bool reads_touched(const SlideReads& reads, const TouchedRows& touched);

  std::shared_ptr<DeckSnapshot> snapshot_;
  std::vector<SlideReads> reads_;  // one per slide of the snapshot
};

}  // namespace vmq::edit

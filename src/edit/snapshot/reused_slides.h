// Taking the records of an earlier snapshot over for the slides whose rows
// have not changed since it was read, instead of reading them again.
#pragma once

#include "edit/shapes/shape_record.h"
#include "edit/snapshot/changed_rows.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/snapshot_roots.h"

namespace vmq::edit {

// Whether reading the slide `before` was read as, at the start of
// `changes`, would give it again now: its slide row, the rows and stories
// of its shape trees are unchanged, the ids of its shape order that have a
// shape row are those it lists, and `budget` has room for its records.
// Then the records are taken from `budget` as the read would take them;
// otherwise nothing is.
bool slide_reads_as_before(const SnapshotRoots& roots, const SlideRecord& before, const ChangedRows& changes,
                           ShapeReadBudget& budget);

// snapshot_deck, with the records of `baseline` (the snapshot of the
// document as it was when `changes` started) for every slide
// slide_reads_as_before finds unchanged; the result is what snapshot_deck
// reads.
EditResult<DeckSnapshot> snapshot_deck_reusing(crdt::Doc& doc, const pptx::PptxPackage& package,
                                               const DeckSnapshot& baseline, const ChangedRows& changes);

}  // namespace vmq::edit

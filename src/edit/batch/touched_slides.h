// The slides a staged change touched, read again from a scratch document.
// Steps change only rows of their own slide (its notes, its shapes' rows
// and stories), so every other slide of the document reads as it did
// before them, and what package_from_meta would read and check of the
// whole deck differs only here.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "crdt/doc/doc.h"
#include "edit/rows/graphic_parses.h"
#include "edit/snapshot/deck_snapshot.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

using StoryIds = std::set<std::string, std::less<>>;

// The slides of `base` whose ids are in `slide_ids`, in `base`'s order,
// read again from `doc`, with every story they read and each of
// `story_ids` checked for well-formed paragraph marks. The first failure in
// that order is package_from_meta's first failure on `doc`. Graphic-frame
// payloads are read through `parses`, after what `earlier` hands out.
EditResult<SlideList> read_touched_slides(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                         const DeckSnapshot& base, const StoryIds& slide_ids,
                                                         const StoryIds& story_ids, GraphicParses& parses,
                                                         const EarlierReads* earlier = nullptr);

// `base` with the slides of `touched` (as read_touched_slides gives them)
// in their places.
// The other slides stay shared with `base`, the touched ones with `touched`.
DeckSnapshot with_touched_slides(DeckSnapshot base, const SlideList& touched);

// Whether every touched slide reads the same as the slide of its id in
// `base` (floats by bit pattern).
bool touched_slides_unchanged(const DeckSnapshot& base, const SlideList& touched);

}  // namespace vmq::edit

// The snapshot records of the binding from the deck document's records:
// slides, shape records and story views as the engine reads them.
#pragma once

#include "edit/shapes/shape_record.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/stories/story_view.h"
#include "python/records/snapshot.h"

namespace vmq::python {

// Texts composed; slides indexed by position.
DeckRecord deck_record_of(edit::DeckSnapshot snapshot);
// One slide at `index`, the engine's record left as it is.
SlideRecord slide_record_of(const edit::SlideRecord& slide, std::uint64_t index);
StoryRecord story_record_of(const edit::StoryView& story);

}  // namespace vmq::python

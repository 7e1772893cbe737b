// Paragraph and run write-back: a text story of the deck becomes the list of
// paragraphs to write into a text body, each either reusing its source
// paragraph unchanged or written anew from the story's runs, alignment,
// level and bullet. Also the equality of story paragraphs and runs that
// decides "unchanged".
#pragma once

#include <vector>

#include "edit/error/edit_error.h"
#include "edit/stories/story_view.h"
#include "pptx/write/save_plan.h"

namespace vmq::edit {

// Texts byte for byte, numbers as numbers (a NaN is never equal).
bool story_run_eq(const StoryRun& a, const StoryRun& b);
bool story_paragraph_eq(const StoryParagraph& a, const StoryParagraph& b);

// One update per story paragraph, in order. `baseline` is the story as the
// source had it, or null for a story that has none. A malformed bullet text
// fails with the JSON-boundary kind.
EditResult<std::vector<pptx::write::ParagraphUpdate>> paragraphs_for_save(const StoryView& story,
                                                                          const StoryView* baseline);

}  // namespace vmq::edit

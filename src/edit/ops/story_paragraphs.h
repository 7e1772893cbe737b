// One story read back as paragraphs of runs, in one read of the document.
#pragma once

#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/stories/story_view.h"

namespace vmq::edit {

// StoryNotFound for an id without a story; deck state for a story whose
// marks are malformed.
EditResult<StoryView> read_story_paragraphs(EditSession& session, std::string_view story_id);

}  // namespace vmq::edit

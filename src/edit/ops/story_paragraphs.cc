/*
 * Looks a story up in the session's document and reads it into paragraphs, passing a failed lookup
 * on as its error.
 */
#include "edit/ops/story_paragraphs.h"

#include "edit/stories/story_reader.h"

namespace vmq::edit {

EditResult<StoryView> read_story_paragraphs(EditSession& session, std::string_view story_id) {
  auto story = story_text(session.doc(), story_id);
  if (!story) return story.error();
  return read_story_runs(*story, story_id);
}

}  // namespace vmq::edit

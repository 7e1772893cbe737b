#include "edit/ops/edit_transaction.h"
#include "edit/stories/story_reader.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

EditResult<TextEdit> delete_text_range(EditSession& session, OriginKind origin, std::string_view story_id,
                                       uint32_t start, uint32_t end) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TextEdit> {
    auto story = story_text_mut(edit.txn(), story_id);
    if (!story) return story.error();
    if (auto failed = check_story_range(start, end, story->length())) return *failed;
    const auto delta = story->plain_delta();
    // A deletion never takes a paragraph mark, so paragraphs never merge
    // and the final mark stays.
    for (uint64_t mark : mark_offsets(delta)) {
      if (start <= mark && mark < end) return EditError::range_crosses_paragraph(start, end);
    }
    if (auto failed = check_pair_boundaries(delta, start, end)) return *failed;
    std::string removed = story_range_text(delta, start, end);
    if (end > start) story->remove_range(edit.txn(), start, end - start);
    return TextEdit{std::string(story_id), start, end, std::move(removed)};
  });
}

}  // namespace vmq::edit

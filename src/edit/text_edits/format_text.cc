#include <algorithm>

#include "edit/ops/edit_transaction.h"
#include "edit/stories/story_reader.h"
#include "edit/style/text_style_validation.h"
#include "edit/text_edits/run_attributes.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

EditResult<TextEdit> format_text_range(EditSession& session, OriginKind origin, std::string_view story_id,
                                       uint32_t start, uint32_t end, const TextStylePatch& patch) {
  if (auto failed = validate_text_style(patch.font_family, patch.underline, patch.color, patch.font_size_pt,
                                        patch.spacing_pt, patch.baseline_pct)) {
    return *failed;
  }
  const crdt::Attrs attributes = patch_run_attributes(stored_patch(patch));
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TextEdit> {
    auto story = story_text_mut(edit.txn(), story_id);
    if (!story) return story.error();
    if (auto failed = check_story_range(start, end, story->length())) return *failed;
    const auto delta = story->plain_delta();
    if (auto failed = check_pair_boundaries(delta, start, end)) return *failed;
    std::string text = story_range_text(delta, start, end);
    if (attributes.empty() || start == end) return TextEdit{std::string(story_id), start, end, std::move(text)};
    // The parts of the range inside paragraphs, marks left out; text after
    // the last mark (a malformed story) is not formatted.
    uint64_t paragraph_start = 0;
    for (uint64_t mark : mark_offsets(delta)) {
      const uint64_t from = std::max<uint64_t>(paragraph_start, start);
      const uint64_t to = std::min<uint64_t>(mark, end);
      if (from < to) story->format(edit.txn(), from, to - from, attributes);
      paragraph_start = mark + 1;
      if (paragraph_start >= end) break;
    }
    return TextEdit{std::string(story_id), start, end, std::move(text)};
  });
}

}  // namespace vmq::edit

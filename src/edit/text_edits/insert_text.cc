#include <limits>

#include "edit/ops/edit_transaction.h"
#include "edit/style/text_style_validation.h"
#include "edit/text_edits/run_attributes.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

EditResult<TextEdit> insert_text_at(EditSession& session, OriginKind origin, std::string_view story_id,
                                    uint32_t index, std::string_view text, const TextStyle& style) {
  if (auto failed = check_xml_text(text)) return *failed;
  if (auto failed = validate_text_style(style)) return *failed;
  const uint64_t units = utf16_length(text);
  if (units > std::numeric_limits<uint32_t>::max() - index) {
    return EditError::with_text(EditErrorKind::InvalidText, "the text does not fit a story");
  }
  const crdt::Attrs attributes = full_run_attributes(stored_style(style));
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TextEdit> {
    auto point = insertion_point(edit.txn(), story_id, index);
    if (!point) return point.error();
    // A story without a mark takes a paragraph break, but text alone would
    // leave a story no reader accepts.
    if (point->story.length() == 0 && !text.empty()) {
      return EditError::deck_state("story requested has no final pilcrow");
    }
    if (!text.empty()) point->story.insert(edit.txn(), index, text, attributes);
    return TextEdit{std::string(story_id), index, static_cast<uint32_t>(index + units), std::string(text)};
  });
}

}  // namespace vmq::edit

#include "edit/ops/edit_transaction.h"
#include "edit/ops/element_ids.h"
#include "edit/stories/story_format.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

EditResult<TextEdit> insert_paragraph_break(EditSession& session, OriginKind origin, std::string_view story_id,
                                            uint32_t index) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TextEdit> {
    auto point = insertion_point(edit.txn(), story_id, index);
    if (!point) return point.error();
    // Drawn only once the break is sure to be made.
    const std::string paragraph_id = mint_element_id(edit.session(), ElementKind::Paragraph);
    const crdt::Attrs no_attributes;
    crdt::MapRef mark = point->story.insert_embed_map(edit.txn(), index, &no_attributes);
    mark.set(edit.txn(), kMarkKind, crdt::Any::string(std::string(kPilcrow)));
    mark.set(edit.txn(), kMarkParaId, crdt::Any::string(paragraph_id));
    mark.set(edit.txn(), kMarkLevel, crdt::Any::number(0));
    return TextEdit{std::string(story_id), index, index + 1, "\n"};
  });
}

}  // namespace vmq::edit

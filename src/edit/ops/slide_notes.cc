/*
 * Writes a slide's speaker notes: the text is checked first, then the slide's row is looked up and
 * changed inside one edit.
 */
#include "edit/ops/slide_notes.h"

#include <string>

#include "edit/ops/edit_transaction.h"
#include "edit/rows/root_access.h"

namespace vmq::edit {

EditStatus set_slide_notes(EditSession& session, OriginKind origin, std::string_view slide_id,
                           std::string_view text) {
  if (auto failed = check_xml_text(text)) return failed;
  return run_edit(session, origin, UndoCapture::OwnStep, [&](EditTransaction& edit) -> EditStatus {
    auto row = slide_row_mut(edit.txn(), slide_id);
    if (!row) return row.error();
    // Copied into an owning string, since the view's characters belong to the caller.
    row->set(edit.txn(), "notes", crdt::Any::string(std::string(text)));
    return std::nullopt;
  });
}

}  // namespace vmq::edit

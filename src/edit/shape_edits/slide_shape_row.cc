/*
 * Fetches a shape's writable row only after checking the shape against the slide, since
 * shape_row_mut is given no slide id.
 */
#include "edit/shape_edits/slide_shape_row.h"

#include "edit/rows/root_access.h"

namespace vmq::edit {

EditResult<crdt::MapRef> slide_shape_row(crdt::Transaction& txn, std::string_view slide_id,
                                         std::string_view shape_id) {
  if (auto failed = shape_row_on_slide(txn.doc(), slide_id, shape_id)) return *failed;
  return shape_row_mut(txn, shape_id);
}

}  // namespace vmq::edit

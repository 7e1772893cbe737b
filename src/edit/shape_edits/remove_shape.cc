/*
 * Removes one top-level shape from a slide within a single run_edit transaction. The id is first
 * found among the slide's live shape keys, then its subtree is removed, and last its entries in
 * the slide's order array are taken out. The reported index has to be worked out first, because it
 * describes the shape's place before the removal.
 */
#include <algorithm>

#include "edit/bootstrap/shape_rows.h"
#include "edit/ops/edit_transaction.h"
#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"

namespace vmq::edit {

EditResult<ShapeEdit> remove_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                   std::string_view shape_id) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<ShapeEdit> {
    auto slide = slide_row_mut(edit.txn(), slide_id);
    if (!slide) return slide.error();
    auto order = slide_shape_order(*slide);
    if (!order) return order.error();
    auto live = list_shape_keys(edit.doc(), *order);
    if (!live) return live.error();
    auto found = std::find(live->begin(), live->end(), shape_id);
    if (found == live->end()) return EditError::with_text(EditErrorKind::ShapeNotFound, std::string(shape_id));
    const auto index = static_cast<uint32_t>(found - live->begin());
    // Collects the whole subtree first and removes nothing unless it can.
    if (auto failed = remove_shape_subtrees(edit.txn(), {std::string(shape_id)})) return *failed;
    // Every listing of the id goes, from the end so positions stay valid.
    const auto values = order->values();
    // The test comes before the decrement, so the unsigned counter starts at the last entry and an
    // empty array runs no pass.
    for (uint64_t i = values.size(); i-- > 0;) {
      const auto& value = values[i];
      // The kind is checked before as_string, so entries that are not plain strings are skipped
      // and stay in the array.
      if (!value.is_shared() && value.any.kind() == crdt::Any::Kind::String && value.any.as_string() == shape_id) {
        order->remove_range(edit.txn(), i, 1);
      }
    }
    return ShapeEdit{std::string(slide_id), std::string(shape_id), index};
  });
}

}  // namespace vmq::edit

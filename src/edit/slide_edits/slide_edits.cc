/*
 * Inserts, deletes and moves slides by changing the slide order together with the rows it refers
 * to. Each edit runs as a function inside run_edit, does its lookups and refusals first and writes
 * after them, so a refused edit has changed nothing. The order is a shared array that can list an
 * id twice, and for that reason deletion works on all listings and counts places over distinct
 * ids.
 */
#include "edit/slide_edits/slide_edits.h"

#include <set>
#include <vector>

#include "edit/bootstrap/shape_rows.h"
#include "edit/ops/edit_transaction.h"
#include "edit/ops/element_ids.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

using crdt::Any;

bool is_id(const crdt::Value& value, std::string_view id) {
  return !value.is_shared() && value.any.kind() == Any::Kind::String && value.any.as_string() == id;
}

// Lengths are 64-bit while the results and errors hold 32 bits, so larger values stop at the
// maximum and do not wrap.
uint32_t clamp_u32(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value); }

// The place of the id among the distinct ids of the order (the deck's slide
// list), or none.
std::optional<uint32_t> listed_place(const std::vector<crdt::Value>& order, std::string_view id) {
  std::set<std::string, std::less<>> seen;
  uint64_t place = 0;
  for (const auto& value : order) {
    if (value.is_shared() || value.any.kind() != Any::Kind::String) continue;
    const std::string& entry = value.any.as_string();
    if (entry == id) return clamp_u32(place);
    // Only the first listing of an id counts. In the order a, b, a, c the id c has place 2,
    // although its array index is 3.
    if (seen.insert(entry).second) ++place;
  }
  return std::nullopt;
}

EditError slide_not_found(std::string_view id) {
  return EditError::with_text(EditErrorKind::SlideNotFound, std::string(id));
}

}  // namespace

EditResult<SlideEdit> insert_slide(EditSession& session, OriginKind origin, uint32_t index,
                                   const std::optional<std::string>& layout) {
  if (layout) {
    bool known = false;
    for (const auto& part : session.package().layouts) known = known || part.part_path == *layout;
    if (!known) return EditError::deck_state("unknown slide layout " + *layout);
  }
  const std::string slide_id = mint_element_id(session, ElementKind::Slide);
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<SlideEdit> {
    auto order = slide_order_mut(edit.txn());
    if (!order) return order.error();
    const uint64_t count = order->length();
    // An index equal to the count is allowed and appends the slide.
    if (index > count) return EditError::index_out_of_range(index, clamp_u32(count));
    auto slides = root_map_mut(edit.txn(), kSlidesRoot);
    if (!slides) return slides.error();
    if (!slides->valid()) return EditError::deck_state("missing " + std::string(kSlidesRoot));
    // The checks are done; from here on there are only writes.
    crdt::MapRef row = slides->set_map(edit.txn(), slide_id);
    row.set(edit.txn(), "id", Any::string(slide_id));
    // Named after the length of the order, not the index: with three entries the new slide is
    // "Slide 4" wherever it goes. Names can repeat after a deletion, so the id is what identifies
    // a slide.
    row.set(edit.txn(), "name", Any::string("Slide " + std::to_string(count + 1)));
    if (layout) row.set(edit.txn(), "layoutPartPath", Any::string(*layout));
    row.set_array(edit.txn(), "shapes");
    order->insert(edit.txn(), index, {Any::string(slide_id)});
    return SlideEdit{slide_id, std::nullopt, index};
  });
}

EditResult<SlideEdit> delete_slide(EditSession& session, OriginKind origin, std::string_view slide_id) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<SlideEdit> {
    auto order = slide_order_mut(edit.txn());
    if (!order) return order.error();
    const auto entries = order->values();
    const auto place = listed_place(entries, slide_id);
    if (!place) return slide_not_found(slide_id);
    auto slides = root_map_mut(edit.txn(), kSlidesRoot);
    if (!slides) return slides.error();
    auto row = slide_row_mut(edit.txn(), slide_id);
    if (!row) return row.error();
    auto shape_order = slide_shape_order(*row);
    if (!shape_order) return shape_order.error();
    auto shapes = list_shape_keys(edit.doc(), *shape_order);
    if (!shapes) return shapes.error();
    auto comments = root_map_mut(edit.txn(), kCommentsRoot);
    if (!comments) return comments.error();
    // The comment rows on the slide, replies included (they carry their
    // slide's id too).
    std::vector<std::string> slide_comments;
    // Without a comments root there is nothing to remove, and the deletion goes on.
    if (comments->valid()) {
      for (const auto& [id, value] : comments->entries()) {
        if (!value.is_shared() || value.branch->ref != crdt::TypeRef::Map) continue;
        // A comment without a slideId gives an empty optional, which equals no id, so it is kept.
        // Matches are only collected here because a check that can still refuse the edit follows.
        if (map_get_string(crdt::MapRef(comments->doc(), value.branch), "slideId") == slide_id) {
          slide_comments.push_back(id);
        }
      }
    }
    // Collects every subtree before it removes anything; the last check.
    if (auto failed = remove_shape_subtrees(edit.txn(), *shapes)) return *failed;
    for (const auto& id : slide_comments) comments->remove(edit.txn(), id);
    // Concurrent moves can list the id more than once; a listing left
    // behind without its row would fail every slide read.
    for (uint64_t i = entries.size(); i-- > 0;) {
      if (is_id(entries[i], slide_id)) order->remove_range(edit.txn(), i, 1);
    }
    slides->remove(edit.txn(), slide_id);
    return SlideEdit{std::string(slide_id), *place, std::nullopt};
  });
}

EditResult<SlideEdit> move_slide(EditSession& session, OriginKind origin, std::string_view slide_id,
                                 uint32_t index) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<SlideEdit> {
    auto order = slide_order_mut(edit.txn());
    if (!order) return order.error();
    const uint64_t count = order->length();
    if (index >= count) return EditError::index_out_of_range(index, clamp_u32(count));
    const auto place = array_contains_string(*order, slide_id);
    if (!place) return slide_not_found(slide_id);
    if (*place != index) {
      // The index is the final place, counted after the removal: moving a to 2 in a, b, c leaves
      // b, c and then gives b, c, a. As the index is below the old count, it is at most the
      // shortened length, and the insert stays in range.
      order->remove_range(edit.txn(), *place, 1);
      order->insert(edit.txn(), index, {Any::string(std::string(slide_id))});
    }
    return SlideEdit{std::string(slide_id), clamp_u32(*place), index};
  });
}

}  // namespace vmq::edit

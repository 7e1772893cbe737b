#include "edit/ops/edit_transaction.h"
#include "edit/shape_edits/inherited_frame.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/slide_shape_row.h"

namespace vmq::edit {
namespace {

// Which keys an edit writes: only those it changes, so a concurrent edit of
// the others by a peer survives.
struct FrameKeys {
  bool position;
  bool size;
};

// The frame after the edit: `change` turns the frame as seen (`before`,
// materialised) into the new one.
template <typename Change>
EditResult<TransformEdit> edit_frame(EditSession& session, OriginKind origin, std::string_view slide_id,
                                     std::string_view shape_id, FrameKeys keys, Change change) {
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TransformEdit> {
    auto row = slide_shape_row(edit.txn(), slide_id, shape_id);
    if (!row) return row.error();
    FrameWrites writes;
    auto before = materialize_inherited_transform(session, edit.txn(), slide_id, *row, writes);
    if (!before) return before.error();
    const ShapeRect after = change(*before);
    // An inherited size comes from the package as it is; one beyond the
    // range every row keeps would leave a row no reader accepts.
    if (auto failed = check_shape_position(after.x, after.y)) return *failed;
    if (auto failed = check_shape_position(after.width, after.height)) return *failed;
    if (keys.position) {
      writes.set("x", crdt::Any::number(static_cast<double>(after.x)));
      writes.set("y", crdt::Any::number(static_cast<double>(after.y)));
    }
    if (keys.size) {
      writes.set("width", crdt::Any::number(static_cast<double>(after.width)));
      writes.set("height", crdt::Any::number(static_cast<double>(after.height)));
    }
    writes.write(*row, edit.txn());
    return TransformEdit{std::string(slide_id), std::string(shape_id), *before, after};
  });
}

}  // namespace

EditResult<TransformEdit> set_shape_rect_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                              std::string_view shape_id, const ShapeRect& rect) {
  if (auto failed = check_shape_rect(rect)) return *failed;
  return edit_frame(session, origin, slide_id, shape_id, {true, true}, [&](const ShapeRect&) { return rect; });
}

EditResult<TransformEdit> move_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                     std::string_view shape_id, int64_t x, int64_t y) {
  if (auto failed = check_shape_position(x, y)) return *failed;
  return edit_frame(session, origin, slide_id, shape_id, {true, false},
                    [&](const ShapeRect& before) { return ShapeRect{x, y, before.width, before.height}; });
}

EditResult<TransformEdit> resize_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                       std::string_view shape_id, int64_t width, int64_t height) {
  if (auto failed = check_shape_rect(ShapeRect{0, 0, width, height})) return *failed;
  return edit_frame(session, origin, slide_id, shape_id, {false, true},
                    [&](const ShapeRect& before) { return ShapeRect{before.x, before.y, width, height}; });
}

}  // namespace vmq::edit

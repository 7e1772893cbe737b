/*
 * Sets the fill or the outline of a shape and returns how it looked before and after. Both edits
 * check the request's own values before run_edit opens the transaction, then get the row and the
 * slide's colours from styled_shape. The stored value is read and the result record built before
 * the new value is put, because the record's earlier side comes from what was stored.
 */
#include "edit/ops/edit_transaction.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/shape_style.h"
#include "edit/shape_edits/slide_shape_row.h"
#include "edit/shapes/slide_theme.h"

namespace vmq::edit {
namespace {

// The view points into the caller's string, so that string must stay alive while the view is used.
std::optional<std::string_view> as_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// The row of a shape that may be styled, and the colours of its slide as
// the snapshot resolves them.
struct StyledShape {
  crdt::MapRef row;
  SlideColors colors;
};

EditResult<StyledShape> styled_shape(EditSession& session, crdt::Transaction& txn, std::string_view slide_id,
                                     std::string_view shape_id) {
  auto row = slide_shape_row(txn, slide_id, shape_id);
  if (!row) return row.error();
  // The shape is checked before any colours are resolved, so one that may not be styled ends the
  // edit here.
  if (auto failed = check_styleable_shape(*row)) return *failed;
  auto slide = slide_row_mut(txn, slide_id);
  if (!slide) return slide.error();
  const auto source = map_get_string(*slide, "sourcePartPath");
  const auto layout = map_get_string(*slide, "layoutPartPath");
  return StyledShape{*row, slide_colors(session.package(), as_view(source), as_view(layout))};
}

}  // namespace

EditResult<FillEdit> set_shape_fill_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                         std::string_view shape_id, const std::optional<std::string>& color) {
  // The new fill depends only on the request and not on the row, so it can be built, and a bad
  // colour refused, before the transaction opens.
  auto fill = normalize_fill_color(color);
  if (!fill) return fill.error();
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<FillEdit> {
    auto shape = styled_shape(session, edit.txn(), slide_id, shape_id);
    if (!shape) return shape.error();
    auto stored = get_fill_json(shape->row);
    if (!stored) return stored.error();
    const auto colors = shape->colors.view();
    FillEdit result{std::string(slide_id), std::string(shape_id), std::nullopt, fill_color_hex(*fill, colors)};
    // A row with no stored fill and one whose stored fill has type "none" both leave this side
    // empty; the record does not tell them apart.
    if (*stored) result.before = fill_color_hex(**stored, colors);
    if (auto failed = put_fill_json(shape->row, edit.txn(), *fill)) return *failed;
    return result;
  });
}

EditResult<StrokeEdit> set_shape_stroke_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                             std::string_view shape_id, const ShapeStroke& stroke) {
  // A trial run without an existing outline: normalize_stroke fails only on the request's colour
  // or width, so a bad request is refused before the transaction opens. The outline it makes is
  // dropped.
  if (auto checked = normalize_stroke(std::nullopt, stroke); !checked) return checked.error();
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<StrokeEdit> {
    auto shape = styled_shape(session, edit.txn(), slide_id, shape_id);
    if (!shape) return shape.error();
    auto stored = get_outline_json(shape->row);
    if (!stored) return stored.error();
    // Merged this time with the stored outline: a red outline of 1 pt and a request for only 3 pt
    // give a red one of 38100 EMU.
    auto outline = normalize_stroke(*stored, stroke);
    if (!outline) return outline.error();
    const auto colors = shape->colors.view();
    StrokeEdit result{std::string(slide_id), std::string(shape_id), std::nullopt, stroke_view(*outline, colors)};
    if (*stored) result.before = stroke_view(**stored, colors);
    if (auto failed = put_outline_json(shape->row, edit.txn(), *outline)) return *failed;
    return result;
  });
}

}  // namespace vmq::edit

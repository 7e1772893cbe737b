/*
 * Adds a preset shape or a text box at the end of a slide's shape order. Both entry points check
 * their arguments and mint their ids first, then write inside one run_edit call. There
 * new_shape_place finds the slide's order and the shapes root, the row goes into that root under
 * its id, and the id is pushed onto the order. A text box also gets a one-paragraph story, which
 * its row names by id.
 */
#include "drawingml/geometry/preset_geometry.h"
#include "edit/ops/edit_transaction.h"
#include "edit/ops/element_ids.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/shape_style.h"
#include "edit/stories/story_writer.h"
#include "edit/style/text_style_validation.h"
#include "edit/text_edits/run_attributes.h"

namespace vmq::edit {
namespace {

using crdt::Any;

// Exactly the names the preset drawing can draw, aliases included.
bool is_drawable_preset(std::string_view geometry, const ShapeRect& rect) {
  const drawingml::PresetAdjusts none;
  // Converted before dividing, so a 300 by 200 rect gives 1.5 and not a truncated 1.
  const double aspect = static_cast<double>(rect.width) / static_cast<double>(rect.height);
  return drawingml::preset_shape_paths(geometry, none, aspect).has_value() ||
         drawingml::preset_shape_paths_more(geometry, none, aspect).has_value();
}

// The keys every new shape row starts with, in their stored order.
void write_row_head(crdt::MapRef& row, crdt::Transaction& txn, const std::string& id, const std::string& name,
                    const ShapeRect& rect) {
  // The id repeats the key the row is stored under in the shapes root, so the two must stay equal.
  row.set(txn, "id", Any::string(id));
  row.set(txn, "sourceId", Any::number(0));
  row.set(txn, "kind", Any::string("shape"));
  row.set(txn, "name", Any::string(name));
  row.set(txn, "x", Any::number(static_cast<double>(rect.x)));
  row.set(txn, "y", Any::number(static_cast<double>(rect.y)));
  row.set(txn, "width", Any::number(static_cast<double>(rect.width)));
  row.set(txn, "height", Any::number(static_cast<double>(rect.height)));
  row.set(txn, "rotationDeg", Any::number(0));
  row.set(txn, "flipH", Any::boolean(false));
  row.set(txn, "flipV", Any::boolean(false));
}

// The slide's shape order and the "pptx:shapes" root, looked up before the
// first write.
struct NewShapePlace {
  crdt::ArrayRef order;
  crdt::MapRef shapes;
  uint32_t index = 0;
};

// Gathers every lookup that can fail, so that a missing slide, order or root returns an error
// before the caller has written any part of the shape.
EditResult<NewShapePlace> new_shape_place(crdt::Transaction& txn, std::string_view slide_id) {
  auto slide = slide_row_mut(txn, slide_id);
  if (!slide) return slide.error();
  auto order = slide_shape_order(*slide);
  if (!order) return order.error();
  auto shapes = root_map_mut(txn, kShapesRoot);
  if (!shapes) return shapes.error();
  if (!shapes->valid()) return EditError::deck_state("missing " + std::string(kShapesRoot));
  const uint64_t length = order->length();
  // The length becomes the new shape's 32-bit index, so it has to fit before the cast below.
  if (length >= UINT32_MAX) return EditError::deck_state("slide has too many shapes");
  // Taken before the push, the length is the position the new id will have: with three shapes on
  // the slide, the new one gets index 3.
  return NewShapePlace{*order, *shapes, static_cast<uint32_t>(length)};
}

}  // namespace

EditResult<ShapeEdit> add_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                std::string_view geometry, const ShapeRect& rect,
                                const std::optional<std::string>& fill, const std::optional<std::string>& name) {
  // Only an absent name falls back to the geometry's; an empty string that was passed in stays as
  // it is. Either way the result goes through the text check below.
  const std::string shape_name = name ? *name : std::string(geometry);
  // Stands ahead of the preset check, which divides by the rect's height.
  if (auto failed = check_shape_rect(rect)) return *failed;
  if (auto failed = check_xml_text(shape_name)) return *failed;
  if (!is_drawable_preset(geometry, rect)) {
    return EditError::with_text(EditErrorKind::InvalidGeometry, "unsupported preset geometry " + std::string(geometry));
  }
  auto shape_fill = normalize_fill_color(fill);
  if (!shape_fill) return shape_fill.error();
  pptx::AdjustValues adjusts;
  // The preset's default guides are written out on the row, which gives set_shape_adjust_step
  // values to report as the ones before its edit.
  for (const auto& [guide, value] : drawingml::preset_default_adjusts(geometry)) adjusts[guide] = value;
  // Minted once and captured by the lambda, so the row's key, its id field, the order entry and
  // the returned edit all hold the same string.
  const std::string shape_id = mint_element_id(session, ElementKind::Shape);

  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<ShapeEdit> {
    auto place = new_shape_place(edit.txn(), slide_id);
    if (!place) return place.error();
    crdt::MapRef row = place->shapes.set_map(edit.txn(), shape_id);
    write_row_head(row, edit.txn(), shape_id, shape_name, rect);
    row.set(edit.txn(), "geometry", Any::string(std::string(geometry)));
    (void)put_adjust_values_json(row, edit.txn(), adjusts);  // the model writers cannot fail
    (void)put_fill_json(row, edit.txn(), *shape_fill);
    row.set(edit.txn(), "textStories", string_list_value({}));
    row.set(edit.txn(), "children", string_list_value({}));
    // The row alone does not place the shape on a slide; this entry does. It must be the id the
    // row was stored under.
    place->order.push(edit.txn(), {Any::string(shape_id)});
    return ShapeEdit{std::string(slide_id), shape_id, place->index};
  });
}

EditResult<ShapeEdit> add_text_box(EditSession& session, OriginKind origin, std::string_view slide_id,
                                   const ShapeRect& rect, std::string_view text, const TextStyle& style,
                                   const std::optional<std::string>& name) {
  const std::string shape_name = name ? *name : std::string("TextBox");
  if (auto failed = check_shape_rect(rect)) return *failed;
  if (auto failed = check_xml_text(shape_name)) return *failed;
  if (auto failed = check_xml_text(text)) return *failed;
  if (auto failed = validate_text_style(style)) return *failed;
  const TextStyle run_style = stored_style(style);
  const std::string shape_id = mint_element_id(session, ElementKind::Shape);
  // Derived from the shape id, and used both as the story's key and in the row's textStories,
  // which is what links the two.
  const std::string story_id = shape_story_id(shape_id);
  const std::string paragraph_id = mint_element_id(session, ElementKind::Paragraph);

  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<ShapeEdit> {
    auto place = new_shape_place(edit.txn(), slide_id);
    if (!place) return place.error();
    // Looked up before the first write as well, so a missing stories root leaves neither a story
    // without a row nor a row without its story.
    auto stories = root_map_mut(edit.txn(), kStoriesRoot);
    if (!stories) return stories.error();
    if (!stories->valid()) return EditError::deck_state("missing " + std::string(kStoriesRoot));
    // The story first, then the row that names it.
    create_one_paragraph_story(*stories, edit.txn(), story_id, paragraph_id, text, run_style);
    crdt::MapRef row = place->shapes.set_map(edit.txn(), shape_id);
    write_row_head(row, edit.txn(), shape_id, shape_name, rect);
    // A text box is a plain rectangle whose fill is "none"; no adjust values are written for it.
    row.set(edit.txn(), "geometry", Any::string("rect"));
    (void)put_fill_json(row, edit.txn(), drawingml::ShapeFill{"none", std::nullopt, std::nullopt});
    row.set(edit.txn(), "textStories", string_list_value({story_id}));
    row.set(edit.txn(), "children", string_list_value({}));
    place->order.push(edit.txn(), {Any::string(shape_id)});
    return ShapeEdit{std::string(slide_id), shape_id, place->index};
  });
}

}  // namespace vmq::edit

/*
 * Moves typed model values in and out of the JSON-text columns of a shape row. Each getter names
 * its key and model reader and leaves the work to one shared template, which separates an absent
 * column from one that fails to parse. Each putter has the model writer fill a string and stores
 * it under its key in the caller's transaction. In the putters' results an empty status means
 * success.
 */
#include "edit/rows/json_columns.h"

#include <string>
#include <string_view>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/rows/row_values.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

// The parsed column, none when the row has no text under the key.
template <typename T, typename Reader>
EditResult<std::optional<T>> read_column(const crdt::MapRef& row, std::string_view key, Reader read) {
  // Declared here because the text may be a view into it; it has to outlive the parse below.
  std::optional<crdt::Any> scratch;
  auto text = map_view_string(row, key, scratch);
  // An entry that is not a plain string counts as absent as well. An empty string does not: it
  // goes to the reader like other text.
  if (!text) return std::optional<T>();
  auto parsed = parse_column_text(*text, read);
  if (!parsed) return parsed.error();
  return std::optional<T>(std::move(*parsed));
}

void put_text(crdt::MapRef& row, crdt::Transaction& txn, std::string_view key, std::string text) {
  row.set(txn, key, crdt::Any::string(std::move(text)));
}

}  // namespace

// The one getter that hides absence: a row without the column and a row holding an empty map give
// the same result, so callers need no check for none.
EditResult<pptx::AdjustValues> get_adjust_values_json(const crdt::MapRef& row) {
  auto values = read_column<pptx::AdjustValues>(row, "adjustValuesJson", pptx::read_adjust_values_json);
  if (!values) return values.error();
  return values->value_or(pptx::AdjustValues{});
}

EditResult<std::optional<pptx::Placeholder>> get_placeholder_json(const crdt::MapRef& row) {
  return read_column<pptx::Placeholder>(row, "placeholderJson", pptx::read_placeholder_json);
}

EditResult<std::optional<drawingml::PictureEffects>> get_blip_effects_json(const crdt::MapRef& row) {
  return read_column<drawingml::PictureEffects>(row, "blipEffectsJson", drawingml::read_blip_effect_json);
}

// Parses on every call. GraphicParses::read gives the same answer for the same row but can reuse
// an earlier parse, so a change of key or reader here must be made there too.
EditResult<std::optional<pptx::GraphicFrameData>> get_graphic_json(const crdt::MapRef& row) {
  return read_column<pptx::GraphicFrameData>(row, "graphicJson", pptx::read_graphic_frame_data_json);
}

EditResult<std::optional<drawingml::ShapeFill>> get_fill_json(const crdt::MapRef& row) {
  return read_column<drawingml::ShapeFill>(row, "fillJson", drawingml::read_shape_fill_json);
}

EditResult<std::optional<drawingml::ShapeOutline>> get_outline_json(const crdt::MapRef& row) {
  return read_column<drawingml::ShapeOutline>(row, "outlineJson", drawingml::read_shape_outline_json);
}

// The model writers cannot fail (non-finite numbers become null), so the
// JSON boundary error has no path here; the result type keeps the contract.
EditStatus put_fill_json(crdt::MapRef row, crdt::Transaction& txn, const std::optional<drawingml::ShapeFill>& fill) {
  // Success with nothing written, so passing none cannot be used to clear a fill that the row
  // already has.
  if (!fill) return std::nullopt;
  std::string text;
  drawingml::write_shape_fill(*fill, text);
  put_text(row, txn, "fillJson", std::move(text));
  return std::nullopt;
}

EditStatus put_outline_json(crdt::MapRef row, crdt::Transaction& txn,
                            const std::optional<drawingml::ShapeOutline>& outline) {
  // Same rule as for the fill: none keeps the stored outline.
  if (!outline) return std::nullopt;
  std::string text;
  drawingml::write_shape_outline(*outline, text);
  put_text(row, txn, "outlineJson", std::move(text));
  return std::nullopt;
}

// Takes a plain map, not an optional, so an empty one overwrites the stored values and thereby
// clears them, where the fill and outline putters would leave them alone.
EditStatus put_adjust_values_json(crdt::MapRef row, crdt::Transaction& txn, const pptx::AdjustValues& values) {
  std::string text;
  pptx::write_adjust_values(values, text);
  put_text(row, txn, "adjustValuesJson", std::move(text));
  return std::nullopt;
}

// Replaces the whole list; effects already in the row that are missing from the argument are gone
// afterwards.
EditStatus put_blip_effects_json(crdt::MapRef row, crdt::Transaction& txn, const drawingml::PictureEffects& effects) {
  std::string text;
  drawingml::write_blip_effects(effects, text);
  put_text(row, txn, "blipEffectsJson", std::move(text));
  return std::nullopt;
}

}  // namespace vmq::edit

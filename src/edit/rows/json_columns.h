// The JSON-text columns of a shape row: compact model JSON stored as plain
// strings. Readers parse with the model's readers and report a text that
// does not parse as deck state with the reader's message and position;
// writers replace one key inside the caller's write transaction.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "drawingml/model/blip_effect.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "edit/error/edit_error.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/shape/placeholder.h"

namespace vmq::edit {

// A column's text parsed as the row readers parse it: a text that does not
// parse is deck state with the reader's message. `read` is one of the model
// readers named below (read_shape_fill_json and the like).
template <typename Reader>
auto parse_column_text(std::string_view text, Reader read)
    -> EditResult<std::remove_cvref_t<decltype(read(text).value())>> {
  auto parsed = read(text);
  if (!parsed) return EditError::deck_state(parsed.error().text());
  return std::move(*parsed);
}

// "adjustValuesJson"; an empty map when absent.
EditResult<pptx::AdjustValues> get_adjust_values_json(const crdt::MapRef& row);
// "placeholderJson", "blipEffectsJson", "graphicJson"; none when absent.
EditResult<std::optional<pptx::Placeholder>> get_placeholder_json(const crdt::MapRef& row);
EditResult<std::optional<drawingml::PictureEffects>> get_blip_effects_json(const crdt::MapRef& row);
EditResult<std::optional<pptx::GraphicFrameData>> get_graphic_json(const crdt::MapRef& row);
// "fillJson" and "outlineJson", read by the shape records.
EditResult<std::optional<drawingml::ShapeFill>> get_fill_json(const crdt::MapRef& row);
EditResult<std::optional<drawingml::ShapeOutline>> get_outline_json(const crdt::MapRef& row);

// No fill (or outline) writes nothing and leaves an earlier value in place.
EditStatus put_fill_json(crdt::MapRef row, crdt::Transaction& txn, const std::optional<drawingml::ShapeFill>& fill);
EditStatus put_outline_json(crdt::MapRef row, crdt::Transaction& txn,
                            const std::optional<drawingml::ShapeOutline>& outline);
// Always written, "{}" for an empty map; names in ascending byte order.
EditStatus put_adjust_values_json(crdt::MapRef row, crdt::Transaction& txn, const pptx::AdjustValues& values);
// Always written, "[]" for no effects.
EditStatus put_blip_effects_json(crdt::MapRef row, crdt::Transaction& txn, const drawingml::PictureEffects& effects);

}  // namespace vmq::edit

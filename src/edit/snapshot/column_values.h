// The model values of a shape row's JSON columns as the row readers would
// read them back, without the text in between.
//
// Writing a value and parsing it again gives the value itself, except where
// a number has no JSON form of its own (NaN and the infinities are written
// null; subnormals are left to the parser) or a named value is out of its
// range (written null): those rare values still take the text, so that
// what comes back, or the error with its position, is the text's.
#pragma once

#include <string>
#include <utility>

#include "drawingml/model/blip_effect.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "edit/error/edit_error.h"
#include "edit/rows/json_columns.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/shape/placeholder.h"

namespace vmq::edit {

// Whether writing the value and parsing it back gives it unchanged.
bool reads_back_unchanged(const drawingml::ShapeFill& fill);
bool reads_back_unchanged(const drawingml::ShapeOutline& outline);
bool reads_back_unchanged(const pptx::AdjustValues& values);
bool reads_back_unchanged(const pptx::Placeholder& placeholder);
bool reads_back_unchanged(const drawingml::PictureEffects& effects);
bool reads_back_unchanged(const pptx::GraphicFrameData& data);

// A model value as its JSON column reads back: written, then parsed.
template <typename T, typename Write, typename Read>
auto column_round_trip(const T& value, Write write, Read read) {
  std::string text;
  write(value, text);
  return parse_column_text(text, read);
}

// The same, taking the value itself when the text would give it back.
template <typename T, typename Write, typename Read>
EditResult<T> column_value(T value, Write write, Read read) {
  if (reads_back_unchanged(value)) return value;
  return column_round_trip(value, write, read);
}

}  // namespace vmq::edit

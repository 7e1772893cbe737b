// Helpers of the display tests: a list's text parsed back into a value, and
// small primitives to vary.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "display/json/display_list_json.h"
#include "drawingml/model/color_value.h"
#include "json/codec.h"
#include "json/value.h"

namespace vmq::display::testing {

// A colour of six hex digits, with an alpha fraction when given.
inline drawingml::ColorValue rgb(const char* hex, std::optional<double> alpha = std::nullopt) {
  drawingml::ColorValue color;
  color.rgb = hex;
  color.alpha = alpha;
  return color;
}

inline std::string list_text(const DisplayList& list) {
  std::string out;
  display_list_json(list, out);
  return out;
}

inline json::Value parse(std::string_view text) {
  auto value = json::from_bytes<json::Value>(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value.value()) : json::Value();
}

// The JSON object of one primitive written on its own.
inline json::Value primitive_value(const Primitive& primitive) {
  DisplayList list;
  list.primitives.push_back(primitive);
  json::Value whole = parse(list_text(list));
  return whole.find("primitives")->as_array().front();
}

// The keys of an object in their order, joined by commas.
inline std::string keys_of(const json::Value& object) {
  std::string keys;
  for (const json::Member& member : object.as_object()) {
    if (!keys.empty()) keys += ',';
    keys += member.first;
  }
  return keys;
}

}  // namespace vmq::display::testing

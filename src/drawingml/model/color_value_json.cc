#include "drawingml/model/color_value_json.h"

#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::ColorValue> {
  using T = vmq::drawingml::ColorValue;
  // The first five positions must stand in the array form; the numbers may
  // be left off its end.
  static constexpr auto shape = record<T>("ColorValue",
      field("rgb", &T::rgb).skip_if_none(),
      field("themeColor", &T::theme_color).skip_if_none(),
      field("themeTint", &T::theme_tint).skip_if_none(),
      field("themeShade", &T::theme_shade).skip_if_none(),
      field("auto", &T::is_auto).skip_if_none(),
      field("luminanceModulation", &T::luminance_modulation).defaulted().skip_if_none(),
      field("luminanceOffset", &T::luminance_offset).defaulted().skip_if_none(),
      field("saturationModulation", &T::saturation_modulation).defaulted().skip_if_none(),
      field("alpha", &T::alpha).defaulted().skip_if_none());
};
VMQ_JSON_DEFINE(vmq::drawingml::ColorValue)

namespace vmq::drawingml {

void write_color_value_json(const ColorValue& color, std::string& out) { json::append_json(out, color); }

json::SortedValue color_value_to_json(const ColorValue& color) {
  json::SortedValue value = json::SortedValue::object();
  auto text = [&](const char* key, const std::optional<std::string>& field) {
    if (field) value.put(key, json::SortedValue::string(*field));
  };
  auto number = [&](const char* key, const std::optional<double>& field) {
    if (field) value.put(key, json::SortedValue::f64(*field));
  };
  text("rgb", color.rgb);
  text("themeColor", color.theme_color);
  text("themeTint", color.theme_tint);
  text("themeShade", color.theme_shade);
  if (color.is_auto) value.put("auto", json::SortedValue::boolean(*color.is_auto));
  number("luminanceModulation", color.luminance_modulation);
  number("luminanceOffset", color.luminance_offset);
  number("saturationModulation", color.saturation_modulation);
  number("alpha", color.alpha);
  return value;
}

bool write_color_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ColorValue>& color) {
  return writer.key(key) && json::Codec<std::optional<ColorValue>>::write(writer, color) && writer.ok();
}

}  // namespace vmq::drawingml

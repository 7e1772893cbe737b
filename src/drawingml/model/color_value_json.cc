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

void write_color_value(const ColorValue& color, std::string& out) { json::append_json(out, color); }

bool write_color_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ColorValue>& color) {
  return writer.key(key) && json::Codec<std::optional<ColorValue>>::write(writer, color) && writer.ok();
}

}  // namespace vmq::drawingml

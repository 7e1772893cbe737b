#include "drawingml/model/gradient_fill_json.h"

#include "drawingml/model/color_value_json.h"
#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::GradientStop> {
  using T = vmq::drawingml::GradientStop;
  static constexpr auto shape = record<T>("GradientStop",
      field("position", &T::position),
      field("color", &T::color));
};
VMQ_JSON_DEFINE(vmq::drawingml::GradientStop)

template <>
struct vmq::json::Describe<vmq::drawingml::GradientFill> {
  using T = vmq::drawingml::GradientFill;
  static constexpr auto shape = record<T>("GradientFill",
      field("type", &T::type),
      field("angle", &T::angle).skip_if_none(),
      field("stops", &T::stops));
};
VMQ_JSON_DEFINE(vmq::drawingml::GradientFill)

namespace vmq::drawingml {

json::Result<std::optional<GradientFill>> read_gradient_fill_json(std::string_view text) {
  return json::from_text<std::optional<GradientFill>>(text);
}

json::Result<std::optional<GradientFill>> read_gradient_fill_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::optional<GradientFill>>(bytes);
}

bool write_gradient_fill(json::Writer& writer, const GradientFill& gradient) {
  return writer.key("gradient") && json::Codec<GradientFill>::write(writer, gradient) && writer.ok();
}

void write_gradient_stop_json(const GradientStop& stop, std::string& out) { json::append_json(out, stop); }

}  // namespace vmq::drawingml

#include "drawingml/model/shape_fill_json.h"

#include "drawingml/model/color_value_json.h"
#include "drawingml/model/gradient_fill_json.h"
#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::ShapeFill> {
  using T = vmq::drawingml::ShapeFill;
  static constexpr auto shape = record<T>("ShapeFill",
      field("type", &T::type),
      field("color", &T::color).skip_if_none(),
      field("gradient", &T::gradient).skip_if_none());
};
VMQ_JSON_DEFINE(vmq::drawingml::ShapeFill)

namespace vmq::drawingml {

json::Result<ShapeFill> read_shape_fill_json(std::string_view text) { return json::from_text<ShapeFill>(text); }

void write_shape_fill(const ShapeFill& fill, std::string& out) { json::append_json(out, fill); }

bool write_fill_field_budgeted(json::Writer& writer, std::string_view key, const std::optional<ShapeFill>& fill) {
  return writer.key(key) && json::Codec<std::optional<ShapeFill>>::write(writer, fill) && writer.ok();
}

bool write_typed_color_field_budgeted(json::Writer& writer, std::string_view key, const ShapeFill& fill) {
  return writer.key(key) && json::Codec<ShapeFill>::write(writer, fill) && writer.ok();
}

}  // namespace vmq::drawingml

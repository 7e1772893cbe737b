#include "drawingml/model/shape_outline_json.h"

#include "drawingml/model/color_value_json.h"
#include "drawingml/model/gradient_fill_json.h"
#include "drawingml/model/line_end_json.h"
#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::ShapeOutline> {
  using T = vmq::drawingml::ShapeOutline;
  // The gradient carries a default, so an array cut short right after the
  // colour is reported at position 3, not 2.
  static constexpr auto shape = record<T>("ShapeOutline",
      field("width", &T::width).skip_if_none(),
      field("color", &T::color).skip_if_none(),
      field("gradient", &T::gradient).defaulted().skip_if_none(),
      field("style", &T::style).skip_if_none(),
      field("cap", &T::cap).skip_if_none(),
      field("join", &T::join).skip_if_none(),
      field("headEnd", &T::head_end).skip_if_none(),
      field("tailEnd", &T::tail_end).skip_if_none());
};
VMQ_JSON_DEFINE(vmq::drawingml::ShapeOutline)

namespace vmq::drawingml {

json::Result<ShapeOutline> read_shape_outline_json(std::string_view text) {
  return json::from_text<ShapeOutline>(text);
}

json::Result<std::vector<ShapeOutline>> read_shape_outline_list_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ShapeOutline>>(bytes);
}

void write_shape_outline(const ShapeOutline& outline, std::string& out) { json::append_json(out, outline); }

bool write_line_field_budgeted(json::Writer& writer, std::string_view key,
                               const std::optional<ShapeOutline>& outline) {
  return writer.key(key) && json::Codec<std::optional<ShapeOutline>>::write(writer, outline) && writer.ok();
}

}  // namespace vmq::drawingml

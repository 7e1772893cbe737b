#include "drawingml/model/style_reference_json.h"

#include "drawingml/model/color_value_json.h"
#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::StyleReference> {
  using T = vmq::drawingml::StyleReference;
  static constexpr auto shape = record<T>("StyleReference",
      field("index", &T::index),
      field("color", &T::color).skip_if_none());
};
VMQ_JSON_DEFINE(vmq::drawingml::StyleReference)

template <>
struct vmq::json::Describe<vmq::drawingml::ShapeStyle> {
  using T = vmq::drawingml::ShapeStyle;
  static constexpr auto shape = record<T>("ShapeStyle",
      field("fontColor", &T::font_color).skip_if_none(),
      field("fill", &T::fill).skip_if_none(),
      field("line", &T::line).skip_if_none(),
      field("fillDisabled", &T::fill_disabled).defaulted().skip_if_false(),
      field("lineDisabled", &T::line_disabled).defaulted().skip_if_false());
};
VMQ_JSON_DEFINE(vmq::drawingml::ShapeStyle)

namespace vmq::drawingml {

void write_style_reference(std::string_view key, const StyleReference& reference, std::string& out) {
  json::Writer writer(out);
  writer.key(key);
  json::Codec<StyleReference>::write(writer, reference);
}

void write_shape_style(const ShapeStyle& style, std::string& out) {
  json::Writer writer(out);
  writer.key("style");
  json::Codec<ShapeStyle>::write(writer, style);
}

}  // namespace vmq::drawingml

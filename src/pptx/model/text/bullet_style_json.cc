#include "pptx/model/text/bullet_style_json.h"

#include "drawingml/model/color_value_json.h"
#include "json/describe.h"

namespace vmq::json {

template <>
struct Describe<pptx::BulletFont> {
  static constexpr auto shape =
      adjacently_tagged<pptx::BulletFont>("BulletFont", "type", "value", "followText", "typeface");
};
template <>
struct Describe<pptx::BulletColor> {
  static constexpr auto shape =
      adjacently_tagged<pptx::BulletColor>("BulletColor", "type", "value", "followText", "color");
};
template <>
struct Describe<pptx::BulletSize> {
  static constexpr auto shape =
      adjacently_tagged<pptx::BulletSize>("BulletSize", "type", "value", "followText", "percent", "points");
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::pptx::BulletFont)
VMQ_JSON_DEFINE(vmq::pptx::BulletColor)
VMQ_JSON_DEFINE(vmq::pptx::BulletSize)

namespace vmq::pptx {

namespace {

template <typename T>
bool write_member(json::Writer& writer, std::string_view key, const T& value) {
  return writer.key(key) && json::Codec<T>::write(writer, value) && writer.ok();
}

}  // namespace

bool write_bullet_font_budgeted(json::Writer& writer, const std::optional<BulletFont>& font) {
  return write_member(writer, "bulletFont", font);
}
bool write_bullet_color_budgeted(json::Writer& writer, const Boxed<BulletColor>& color) {
  return write_member(writer, "bulletColor", color);
}
bool write_bullet_size_budgeted(json::Writer& writer, const std::optional<BulletSize>& size) {
  return write_member(writer, "bulletSize", size);
}

}  // namespace vmq::pptx

#include "drawingml/model/shape_effects_json.h"

#include "drawingml/model/color_value_json.h"
#include "json/describe.h"

namespace {

bool is_zero(const int64_t& v) { return v == 0; }
bool is_true(const bool& v) { return v; }
// Exactly 1.0: a NaN scale differs from the default and is written (as null).
bool is_unit_scale(const double& v) { return v == 1.0; }
bool is_bottom(const std::string& v) { return v == "b"; }

}  // namespace

template <>
struct vmq::json::Describe<vmq::drawingml::OuterShadow> {
  using T = vmq::drawingml::OuterShadow;
  static constexpr auto shape = record<T>("OuterShadow",
      field("color", &T::color).defaulted().skip_if_none(),
      field("blurRadius", &T::blur_radius).defaulted().skip_if(is_zero),
      field("distance", &T::distance).defaulted().skip_if(is_zero),
      field("direction", &T::direction).defaulted().skip_if(is_zero),
      field("rotateWithShape", &T::rotate_with_shape).defaulted().skip_if(is_true),
      field("scaleX", &T::scale_x).defaulted().skip_if(is_unit_scale),
      field("scaleY", &T::scale_y).defaulted().skip_if(is_unit_scale),
      field("alignment", &T::alignment).defaulted().skip_if(is_bottom));
};
VMQ_JSON_DEFINE(vmq::drawingml::OuterShadow)

template <>
struct vmq::json::Describe<vmq::drawingml::ShapeEffects> {
  using T = vmq::drawingml::ShapeEffects;
  static constexpr auto shape = record<T>("ShapeEffects",
      field("outerShadow", &T::outer_shadow).defaulted().skip_if_none());
};
VMQ_JSON_DEFINE(vmq::drawingml::ShapeEffects)

namespace vmq::drawingml {

bool write_shape_effects_field_budgeted(json::Writer& writer, std::string_view key,
                                        const std::optional<ShapeEffects>& effects) {
  return writer.key(key) && json::Codec<std::optional<ShapeEffects>>::write(writer, effects) && writer.ok();
}

void write_shape_effects(std::string_view key, const std::optional<ShapeEffects>& effects, std::string& out) {
  // A member of an object the caller is writing by hand: comma placement is
  // the caller's, so the member goes into a fresh writer.
  json::Writer writer(out);
  writer.key(key);
  json::Codec<std::optional<ShapeEffects>>::write(writer, effects);
}

}  // namespace vmq::drawingml

#include "drawingml/model/blip_effect_json.h"

#include <array>

#include "drawingml/model/color_value_json.h"
// Field-less variant records make the description templates expand empty
// folds, which GCC flags; the code is right, so keep those two quiet here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "json/describe.h"
#pragma GCC diagnostic pop

namespace {

bool is_true(const bool& v) { return v; }

constexpr std::array<std::string_view, 6> kTags = {"biLevel", "grayscale", "alpha",
                                                   "luminance", "duotone", "colorChange"};

}  // namespace

namespace vmq::json {

// Every variant is a record, the field-less grayscale one included, so that
// an array form with elements after its tag is refused.
template <>
struct Describe<drawingml::BiLevelEffect> {
  using T = drawingml::BiLevelEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::BiLevel", field("threshold", &T::threshold));
};
template <>
struct Describe<drawingml::GrayscaleEffect> {
  using T = drawingml::GrayscaleEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::Grayscale");
};
template <>
struct Describe<drawingml::AlphaEffect> {
  using T = drawingml::AlphaEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::Alpha", field("amount", &T::amount));
};
template <>
struct Describe<drawingml::LuminanceEffect> {
  using T = drawingml::LuminanceEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::Luminance",
      field("brightness", &T::brightness),
      field("contrast", &T::contrast));
};
template <>
struct Describe<drawingml::DuotoneEffect> {
  using T = drawingml::DuotoneEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::Duotone",
      field("shadow", &T::shadow),
      field("highlight", &T::highlight));
};
template <>
struct Describe<drawingml::ColorChangeEffect> {
  using T = drawingml::ColorChangeEffect;
  static constexpr auto shape = struct_variant<T>("BlipEffect::ColorChange",
      field("from", &T::from),
      field("to", &T::to),
      field("useAlpha", &T::use_alpha).defaulted().skip_if(is_true));
};
template <>
struct Describe<drawingml::BlipEffect> {
  static constexpr auto shape = internally_tagged<drawingml::BlipEffect>(
      "BlipEffect", "type", kTags[0], kTags[1], kTags[2], kTags[3], kTags[4], kTags[5]);
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::drawingml::BiLevelEffect)
VMQ_JSON_DEFINE(vmq::drawingml::GrayscaleEffect)
VMQ_JSON_DEFINE(vmq::drawingml::AlphaEffect)
VMQ_JSON_DEFINE(vmq::drawingml::LuminanceEffect)
VMQ_JSON_DEFINE(vmq::drawingml::DuotoneEffect)
VMQ_JSON_DEFINE(vmq::drawingml::ColorChangeEffect)
VMQ_JSON_DEFINE(vmq::drawingml::BlipEffect)

namespace vmq::drawingml {

json::Result<PictureEffects> read_blip_effect_json(std::string_view text) {
  return json::from_text<PictureEffects>(text);
}

int match_blip_effect_variant(std::string_view name) {
  for (size_t i = 0; i < kTags.size(); ++i) {
    if (kTags[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void write_blip_effect(const BlipEffect& effect, std::string& out) { json::append_json(out, effect); }

void write_blip_effects(const PictureEffects& effects, std::string& out) { json::append_json(out, effects); }

bool write_blip_effect_budgeted(json::Writer& writer, const BlipEffect& effect) {
  return json::Codec<BlipEffect>::write(writer, effect) && writer.ok();
}

bool write_blip_effects_budgeted(json::Writer& writer, std::string_view key, const PictureEffects& effects) {
  return writer.key(key) && json::Codec<PictureEffects>::write(writer, effects) && writer.ok();
}

}  // namespace vmq::drawingml

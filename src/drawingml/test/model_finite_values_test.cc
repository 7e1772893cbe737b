// Every finite double and every integer in range survives writing and
// reading; a non-finite double is written as null, which required float
// fields refuse, so builders of records (the package readers) must keep
// NaN and the infinities out of them.
#include <cmath>
#include <limits>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/color_value_json.h"
#include "drawingml/model/gradient_fill_json.h"
#include "drawingml/model/shape_effects_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "drawingml/model/style_reference_json.h"
#include "drawingml/test/model_json_support.h"

namespace vmq::drawingml {
namespace {

constexpr double kFinite[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              -2.5,
                              1e16,
                              1.5e-7,
                              123456789.123456789,
                              9007199254740993.0,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min()};

constexpr double kNonFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};

template <typename T>
void expect_same_after_round_trip(const T& record) {
  std::string text = json::to_json(record);
  auto back = json::from_bytes<T>(text);
  ASSERT_TRUE(back.ok()) << text << ": " << back.error().text();
  EXPECT_EQ(*back, record) << text;
  EXPECT_EQ(json::to_json(*back), text);
}

std::vector<BlipEffect> effects_with(double v) {
  return {BiLevelEffect{v}, AlphaEffect{v}, LuminanceEffect{v, -v}};
}

TEST(ModelFiniteValues, EveryFiniteDoubleRoundTrips) {
  for (double v : kFinite) {
    SCOPED_TRACE(v);
    ColorValue color;
    color.luminance_modulation = v;
    color.luminance_offset = v;
    color.saturation_modulation = v;
    color.alpha = v;
    expect_same_after_round_trip(color);
    expect_same_after_round_trip(GradientFill{"linear", v, {{v, color}}});
    ShapeOutline outline;
    outline.width = v;
    expect_same_after_round_trip(outline);
    OuterShadow shadow;
    shadow.scale_x = v;
    shadow.scale_y = -v;
    expect_same_after_round_trip(ShapeEffects{shadow});
    expect_same_after_round_trip(effects_with(v));
  }
}

TEST(ModelFiniteValues, IntegerExtremesRoundTrip) {
  for (int64_t v : {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{0},
                    std::numeric_limits<int64_t>::max()}) {
    OuterShadow shadow;
    shadow.blur_radius = v;
    shadow.distance = v;
    shadow.direction = v;
    expect_same_after_round_trip(shadow);
  }
  for (uint32_t index : {0u, 1000u, 1001u, std::numeric_limits<uint32_t>::max()}) {
    expect_same_after_round_trip(StyleReference{index, std::nullopt});
  }
}

TEST(ModelFiniteValues, NonFiniteIsNullAndRequiredFieldsRefuseIt) {
  for (double v : kNonFinite) {
    // Optional fields read back as unset.
    ShapeOutline outline;
    outline.width = v;
    EXPECT_EQ(json::to_json(outline), "{\"width\":null}");
    auto outline_back = json::from_bytes<ShapeOutline>(json::to_json(outline));
    ASSERT_TRUE(outline_back.ok());
    EXPECT_FALSE(outline_back->width.has_value());
    // Required ones cannot be read back.
    OuterShadow shadow;
    shadow.scale_x = v;
    EXPECT_EQ(json::to_json(shadow), "{\"scaleX\":null}");
    EXPECT_FALSE(json::from_bytes<OuterShadow>(json::to_json(shadow)).ok());
    for (const BlipEffect& effect : effects_with(v)) {
      EXPECT_FALSE(json::from_bytes<BlipEffect>(json::to_json(effect)).ok()) << json::to_json(effect);
    }
    EXPECT_FALSE(json::from_bytes<GradientStop>(json::to_json(GradientStop{v, ColorValue{}})).ok());
  }
}

}  // namespace
}  // namespace vmq::drawingml

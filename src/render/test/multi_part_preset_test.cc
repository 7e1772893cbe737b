// Presets split into parts, shading of part fills and the round join.
#include <gtest/gtest.h>

#include "render/shapes/multi_part_preset.h"

namespace vmq::render {
namespace {

// Builds the input the preset tests share. The fill is optional so that a caller can pass a
// gradient, or no paint at all, in place of the solid default.
display::Primitive shape_primitive(const std::string& geometry, bool stroke, bool shadow,
                                   std::optional<display::Paint> fill = display::Paint(display::SolidPaint{"#3366CC"})) {
  display::Primitive p;
  p.objectId = 4;
  p.shapeId = "s4";
  p.name = "Cube";
  p.x = 10;
  p.y = 20;
  p.w = 200;
  p.h = 100;
  p.transform = {15, true, false};
  display::ShapeContent shape;
  shape.geometry = geometry;
  // Starts out true so that the cube test can see it cleared on the parts that come back.
  shape.geometryFallback = true;
  shape.fill = std::move(fill);
  if (stroke) {
    shape.stroke = display::PrimitiveStroke{};
    shape.stroke->color = "#000000";
    shape.stroke->width = 1;
  }
  if (shadow) {
    shape.shadow = display::PrimitiveShadow{};
    shape.shadow->color = "#00000066";
    shape.shadow->blur = 4;
  }
  p.content = std::move(shape);
  return p;
}

TEST(ShadeColorHex, DarkenLightenAndUnreadableTexts) {
  struct Case {
    drawingml::PathFillMode mode;
    std::string in, out;
  };
  // #3366CC has an HSL lightness of 0.5. The darker result #2952a3 keeps hue and saturation at
  // lightness 0.4, and the lighter #5c85d6 sits at 0.6. Shaded digits come back in lower case,
  // while a trailing alpha pair is carried over as written, so CC stays upper case. Texts not in
  // the six or eight digit form stay untouched, including the last one, which has the right byte
  // length but holds a two-byte character instead of digits.
  const Case cases[] = {
      {drawingml::PathFillMode::DarkenLess, "#3366CC", "#2952a3"},
      {drawingml::PathFillMode::LightenLess, "#3366CC", "#5c85d6"},
      {drawingml::PathFillMode::DarkenLess, "#3366CCCC", "#2952a3CC"},
      {drawingml::PathFillMode::LightenLess, "#FFFFFF", "#ffffff"},
      {drawingml::PathFillMode::DarkenLess, "#3366cc", "#2952a3"},
      {drawingml::PathFillMode::DarkenLess, "red", "red"},
      {drawingml::PathFillMode::DarkenLess, "#fff", "#fff"},
      {drawingml::PathFillMode::DarkenLess, "#12345", "#12345"},
      {drawingml::PathFillMode::DarkenLess, "#12345G", "#12345G"},
      {drawingml::PathFillMode::DarkenLess, "#12\xc3\xa9" "45", "#12\xc3\xa9" "45"},
  };
  for (const Case& c : cases) {
    std::string color = c.in;
    shade_color_hex(c.mode, color);
    EXPECT_EQ(color, c.out) << c.in;
  }
}

TEST(BuildPresetShape, SinglePathPresetsKeepTheirPrimitive) {
  // The helper leaves the join unset, so the round join seen here was filled in for roundRect. The
  // bevel case below shows that a join already present is kept.
  auto round = build_preset_shape(shape_primitive("roundRect", true, false));
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0].first.shape()->stroke->join, "round");
  EXPECT_TRUE(round[0].second);
  display::Primitive joined = shape_primitive("roundRect", true, false);
  joined.shape()->stroke->join = "bevel";
  EXPECT_EQ(build_preset_shape(joined)[0].first.shape()->stroke->join, "bevel");
  // Equality with the input also covers its shadow and fallback flag, so nothing may be added for
  // a one-path preset. The lower-case roundrect checks that the name match is case-sensitive,
  // since it gets no round join.
  for (const char* name : {"rect", "chevron", "roundrect"}) {
    const display::Primitive in = shape_primitive(name, true, true);
    auto out = build_preset_shape(in);
    ASSERT_EQ(out.size(), 1u) << name;
    EXPECT_EQ(out[0].first, in) << name;
  }
  // Content that is not a shape has no geometry to split and must pass through as a single,
  // unchanged entry.
  display::Primitive image;
  image.content = display::ImageContent{};
  EXPECT_EQ(build_preset_shape(image).front().first, image);
}

TEST(BuildPresetShape, CubeFacesShadedOneShadowForAll) {
  auto parts = build_preset_shape(shape_primitive("cube", true, true));
  ASSERT_GE(parts.size(), 3u);
  std::vector<std::string> fills;
  // The flag beside each primitive says whether that part carries a fill. It has to agree with the
  // fill itself, because the outline part has none.
  for (auto& [p, filled] : parts) {
    const display::ShapeContent& s = *p.shape();
    EXPECT_FALSE(s.geometryFallback);
    EXPECT_EQ(p.shapeId, "s4");
    EXPECT_EQ(p.transform, (display::PrimitiveTransform{15, true, false}));
    EXPECT_EQ(filled, s.fill.has_value());
    fills.push_back(s.fill ? s.fill->solid()->color : "");
  }
  // The three colours prove that the faces are shaded separately: one darker, one lighter and one
  // in the original text, whose upper-case digits show it was never rewritten.
  EXPECT_NE(std::find(fills.begin(), fills.end(), "#2952a3"), fills.end());
  EXPECT_NE(std::find(fills.begin(), fills.end(), "#5c85d6"), fills.end());
  EXPECT_NE(std::find(fills.begin(), fills.end(), "#3366CC"), fills.end());
  ASSERT_TRUE(parts[0].first.shape()->shadow);
  // The first part's shadow gathers one path for each part, so the whole cube casts a single
  // shadow. A shadow on each part would stack the translucent colour where parts overlap and fall
  // on faces already drawn.
  EXPECT_EQ(parts[0].first.shape()->shadow->paths.size(), parts.size());
  EXPECT_EQ(parts[0].first.shape()->shadow->blur, 4);
  for (size_t i = 1; i < parts.size(); ++i) EXPECT_FALSE(parts[i].first.shape()->shadow);
  // Only the outline part is stroked, and its shadow path carries the stroke.
  const auto& last = parts.back();
  EXPECT_FALSE(last.second);
  EXPECT_TRUE(last.first.shape()->stroke);
  EXPECT_TRUE(parts[0].first.shape()->shadow->paths.back().stroke);
  EXPECT_FALSE(parts[0].first.shape()->shadow->paths.back().fill);
}

TEST(BuildPresetShape, GradientStopsShadedPositionsKept) {
  display::GradientPaint gradient{display::GradientType::linear, 45.0f, {{0, "#3366CC"}, {0.7f, "#3366CC80"}}};
  // Each stop is shaded on its own, so #3366CC80 turns into #2952a380 with its alpha digits
  // intact, while positions and angle belong to the gradient and must not move.
  auto parts = build_preset_shape(shape_primitive("cube", false, false, display::Paint(gradient)));
  // Guards against a loop that passes without ever meeting a darkened face.
  bool saw_dark = false;
  for (auto& [p, filled] : parts) {
    EXPECT_FALSE(p.shape()->shadow);
    if (!p.shape()->fill) continue;
    const display::GradientPaint& g = *p.shape()->fill->gradient();
    EXPECT_EQ(g.stops[1].position, 0.7f);
    EXPECT_EQ(g.angleDeg, 45.0f);
    if (g.stops[0].color == "#2952a3") {
      saw_dark = true;
      EXPECT_EQ(g.stops[1].color, "#2952a380");
    }
  }
  EXPECT_TRUE(saw_dark);
}

}  // namespace
}  // namespace vmq::render

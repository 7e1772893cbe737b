// Which fill and line a shape ends up with across its inheritance chain.
#include <gtest/gtest.h>

#include <array>

#include "display/test/display_test_support.h"
#include "render/style/effective_style.h"
#include "render/shapes/preset_path.h"

namespace vmq::render {
namespace {

using display::testing::rgb;

// The theme's colour slot: whichever reference picks the theme entry supplies the real colour.
drawingml::ColorValue placeholder_slot() {
  drawingml::ColorValue c;
  c.theme_color = "phClr";
  return c;
}

// Sets only what is passed in. An absent fill, style or outline means the shape says nothing about
// it, which lets the search go on along the chain.
pptx::ShapeNode shape_with(std::optional<drawingml::ShapeFill> fill, std::optional<drawingml::ShapeStyle> style,
                           std::optional<drawingml::ShapeOutline> outline = std::nullopt) {
  pptx::Shape shape;
  shape.geometry = "rect";
  shape.fill = std::move(fill);
  shape.style = std::move(style);
  shape.outline = std::move(outline);
  return shape;
}

// Theme entries are counted from 1, so index 1 picks fills[0], and 0 means no fill.
drawingml::ShapeStyle fill_reference(uint32_t index, const char* color = "00FF00") {
  drawingml::ShapeStyle style;
  style.fill = drawingml::StyleReference{index, rgb(color)};
  return style;
}

drawingml::ShapeStyle line_reference(uint32_t index, const char* color = "0000FF") {
  drawingml::ShapeStyle style;
  style.line = drawingml::StyleReference{index, rgb(color)};
  return style;
}

// One fill and two lines, the second of them empty. The first line leaves out its width, so a
// width seen in a result comes from the default and not from here.
pptx::ThemeFormatScheme scheme() {
  pptx::ThemeFormatScheme s;
  s.fills = {drawingml::ShapeFill{"solid", placeholder_slot(), {}}};
  drawingml::ShapeOutline line;
  line.color = placeholder_slot();
  line.style = "dash";
  s.lines = {line, std::nullopt};
  return s;
}

TEST(EffectiveFill, DirectFillsWinOverEveryReference) {
  const auto colors = drawingml::default_theme_colors();
  const pptx::ThemeFormatScheme s = scheme();
  const pptx::ShapeNode slide = shape_with(std::nullopt, fill_reference(1));
  const pptx::ShapeNode layout = shape_with(drawingml::ShapeFill{"solid", rgb("FF0000"), {}}, std::nullopt);
  // Chains run from the nearest shape outwards, and null entries are skipped. The layout's direct
  // red wins although the slide's reference is nearer.
  const std::array<const pptx::ShapeNode*, 3> chain{&slide, &layout, nullptr};
  EXPECT_EQ(effective_fill(colors, s, chain)->color->rgb, "FF0000");

  drawingml::ShapeStyle disabled;
  disabled.fill_disabled = true;
  const pptx::ShapeNode off = shape_with(std::nullopt, disabled);
  const std::array<const pptx::ShapeNode*, 2> stopped{&off, &layout};
  // Disabling the fill on the nearest shape ends the search, so the layout's red behind it is not
  // reached.
  EXPECT_EQ(effective_fill(colors, s, stopped), (drawingml::ShapeFill{"none", {}, {}}));

  const std::array<const pptx::ShapeNode*, 1> referenced{&slide};
  const std::optional<drawingml::ShapeFill> resolved = effective_fill(colors, s, referenced);
  ASSERT_TRUE(resolved && resolved->color);
  EXPECT_EQ(resolved->color->rgb, "00FF00");  // the placeholder colour replaced
  const pptx::ShapeNode none_ref = shape_with(std::nullopt, fill_reference(0));
  const std::array<const pptx::ShapeNode*, 1> none_chain{&none_ref};
  // Index 0 is a decision to have no fill and gives "none". A chain without shapes decides nothing
  // and gives nullopt, leaving the choice to the caller.
  EXPECT_EQ(effective_fill(colors, s, none_chain)->type, "none");
  const std::array<const pptx::ShapeNode*, 2> empty{nullptr, nullptr};
  EXPECT_EQ(effective_fill(colors, s, empty), std::nullopt);
}

TEST(EffectiveOutline, ReferencesAndOverlays) {
  const auto colors = drawingml::default_theme_colors();
  const pptx::ThemeFormatScheme s = scheme();
  // Takes the nodes nearest first. The chain holds bare pointers, so each node must be a local
  // that outlives the call.
  auto outline_of = [&](std::initializer_list<const pptx::ShapeNode*> nodes) {
    std::vector<const pptx::ShapeNode*> chain(nodes);
    return effective_outline(colors, s, chain);
  };
  const pptx::ShapeNode zero = shape_with(std::nullopt, line_reference(0));
  // An empty outline, not nullopt: the reference was found and asks for no line.
  EXPECT_EQ(outline_of({&zero}), drawingml::ShapeOutline{});

  // Index 7 lies past the theme's two lines. The result is a default line of 9525 EMU, one pixel
  // at 96 per inch, in the reference's colour and without a dash style.
  const pptx::ShapeNode past = shape_with(std::nullopt, line_reference(7, "123456"));
  const std::optional<drawingml::ShapeOutline> default_line = outline_of({&past});
  ASSERT_TRUE(default_line);
  EXPECT_EQ(default_line->width, 9525);
  EXPECT_EQ(default_line->color->rgb, "123456");
  EXPECT_FALSE(default_line->style);

  const pptx::ShapeNode first = shape_with(std::nullopt, line_reference(1));
  const std::optional<drawingml::ShapeOutline> themed = outline_of({&first});
  // The theme's line has no width of its own, so the default is filled in while its dash is kept.
  EXPECT_EQ(themed->width, 9525);
  EXPECT_EQ(themed->color->rgb, "0000FF");
  EXPECT_EQ(themed->style, "dash");

  drawingml::ShapeOutline dash_only;
  dash_only.style = "sysDot";
  const pptx::ShapeNode over = shape_with(std::nullopt, std::nullopt, dash_only);
  // Outlines are merged field by field: the nearer shape's dash replaces the theme's, and the
  // colour it does not set comes from the reference behind it.
  const std::optional<drawingml::ShapeOutline> merged = outline_of({&over, &first});
  EXPECT_EQ(merged->style, "sysDot");
  EXPECT_EQ(merged->color->rgb, "0000FF");

  drawingml::ShapeStyle disabled;
  disabled.line_disabled = true;
  const pptx::ShapeNode cleared = shape_with(std::nullopt, disabled);
  // As with fills, a disabled line hides the reference behind it.
  EXPECT_EQ(outline_of({&cleared, &first}), drawingml::ShapeOutline{});
  EXPECT_EQ(outline_of({nullptr}), std::nullopt);
}

TEST(MergeOutline, ColourAndGradientTravelTogether) {
  drawingml::ShapeOutline base;
  base.width = 12700;
  base.color = rgb("FF0000");
  base.head_end = drawingml::LineEnd{"arrow", std::nullopt, std::nullopt};
  drawingml::ShapeOutline over;
  // Colour and gradient are one choice of paint. Setting a gradient must drop the colour beneath
  // it, or the merged outline would carry both; width and line end are separate and still come
  // from the base.
  over.gradient = drawingml::GradientFill{"linear", std::nullopt, {{0, rgb("00FF00")}}};
  const drawingml::ShapeOutline merged = merge_outline(over, base);
  EXPECT_FALSE(merged.color);
  EXPECT_TRUE(merged.gradient);
  EXPECT_EQ(merged.width, 12700);
  EXPECT_EQ(merged.head_end, base.head_end);
  EXPECT_EQ(merge_outline(over, std::nullopt), over);
}

TEST(PresetTextInset, EllipsesAndRoundedRectangles) {
  pptx::Shape shape;
  shape.geometry = "roundRect";
  const pptx::ShapeNode round(shape);
  auto [x, y] = preset_text_inset(&round, 200, 100);
  // The corner radius is a sixth of the shorter side, and the inset is the part a 45 degree corner
  // cuts off, 1 - 1/sqrt(2): 100 / 6 * 0.2929 = 4.88. It is the same on both axes.
  EXPECT_NEAR(x, 4.88, 0.01);
  EXPECT_EQ(x, y);
  shape.geometry = "ellipse";
  const pptx::ShapeNode ellipse(shape);
  std::tie(x, y) = preset_text_inset(&ellipse, 200, 100);
  // An ellipse uses its two half-axes separately: 100 * 0.2929 across and 50 * 0.2929 down.
  EXPECT_NEAR(x, 29.29, 0.01);
  EXPECT_NEAR(y, 14.64, 0.01);
  shape.geometry = "round2DiagRect";
  shape.adjust_values = {{"adj", 0.9}};
  const pptx::ShapeNode capped(shape);
  // The adjustment of 0.9 is capped at 0.5, since a corner cannot take more than half of the
  // shorter side.
  EXPECT_NEAR(preset_text_inset(&capped, 200, 100).first, 100 * 0.5 * 0.29289323, 1e-3);
  EXPECT_EQ(preset_text_inset(nullptr, 200, 100), (std::pair<float, float>{0, 0}));
}

}  // namespace
}  // namespace vmq::render

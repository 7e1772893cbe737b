/*
 * Compares the XML written for colours, fills, gradients and outlines with exact strings, and pins
 * the rounding of doubles to 64-bit integers. The writers report failure in different ways:
 * write_color and write_gradient give an optional, write_fill a variant with an error, and
 * write_line an element in every case. The text helpers flatten the first and third kinds into
 * strings, so that good and failing input can share one table. Attributes appear in alphabetical
 * order in the expected text, whatever order the fields were set in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "pptx/write/drawing_writers.h"
#include "pptx/write/number_text.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {
namespace {

using drawingml::ColorValue;
using drawingml::GradientFill;
using drawingml::GradientStop;
using drawingml::ShapeFill;
using drawingml::ShapeOutline;

ColorValue rgb(std::string hex) {
  ColorValue color;
  color.rgb = std::move(hex);
  return color;
}

ColorValue scheme(std::string slot) {
  ColorValue color;
  color.theme_color = std::move(slot);
  return color;
}

std::string color_text(const ColorValue& color, std::string_view prefix = "a") {
  auto written = write_color(color, prefix);
  return written ? element_to_string(*written) : "<none>";
}

// A failure is returned as its message, which starts with the part path passed in here.
std::string fill_text(const ShapeFill& fill) {
  auto written = write_fill(fill, "a", "ppt/slides/slide1.xml");
  if (auto* error = std::get_if<opc::PackageError>(&written)) return error->display();
  return element_to_string(std::get<XmlElement>(written));
}

TEST(NumberText, RoundsHalvesAwayAndSaturates) {
  struct Case {
    double value;
    int64_t expected;
  };
  // Halves round away from zero, values out of range clamp to the nearest limit and NaN becomes 0.
  // The literal in the last case is not representable as a double and becomes 2^63, one above the
  // int64 maximum, so it has to be clamped before conversion, since casting it would be undefined.
  const Case cases[] = {{2.5, 3},
                        {-2.5, -3},
                        {33333.5, 33334},
                        {1e300, std::numeric_limits<int64_t>::max()},
                        {-1e300, std::numeric_limits<int64_t>::min()},
                        {std::nan(""), 0},
                        {9223372036854775807.0, std::numeric_limits<int64_t>::max()}};
  for (const Case& c : cases) EXPECT_EQ(rounded_integer(c.value), c.expected) << c.value;
  EXPECT_EQ(format_integer(-50), "-50");
  // The smallest value has no positive counterpart in int64, so formatting it by negating first
  // would overflow.
  EXPECT_EQ(format_integer(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(ColorWriter, WritesRgbOrSchemeWithTransformsInOrder) {
  // With both an RGB value and a theme slot set, the RGB value wins and the slot is not written.
  ColorValue both = rgb("4472C4");
  both.theme_color = "accent1";
  ColorValue transformed = scheme("accent6");
  // Fractions are scaled by 100000, so 0.75 becomes 75000. Tint and shade are hex bytes taken as a
  // share of 255: BF is 191, and 191 / 255 gives 74902. The output order is fixed as alpha,
  // lumMod, tint, shade.
  transformed.luminance_modulation = 0.75;
  transformed.alpha = 0.5;
  transformed.theme_tint = "BF";
  transformed.theme_shade = "FF";
  ColorValue huge = rgb("000000");
  // Extreme transforms go through the same clamping: 1e300 is written as the int64 maximum and NaN
  // as 0.
  huge.luminance_modulation = 1e300;
  huge.saturation_modulation = std::nan("");
  // Eight hex digits carry alpha in the last byte: 80 is 128, and 128 / 255 gives 50196. An FF
  // byte means opaque and writes no alpha element. An alpha set on its own beats the byte, so 0.25
  // gives 25000 here.
  ColorValue translucent_red = rgb("FF000080");
  translucent_red.alpha = 0.25;
  struct Case {
    ColorValue color;
    std::string expected;
  };
  const Case cases[] = {
      {both, "<a:srgbClr val=\"4472C4\"/>"},
      {scheme("background2"), "<a:schemeClr val=\"bg2\"/>"},
      {scheme("text1"), "<a:schemeClr val=\"tx1\"/>"},
      {transformed,
       "<a:schemeClr val=\"accent6\"><a:alpha val=\"50000\"/><a:lumMod val=\"75000\"/><a:tint val=\"74902\"/>"
       "<a:shade val=\"100000\"/></a:schemeClr>"},
      {huge, "<a:srgbClr val=\"000000\"><a:lumMod val=\"9223372036854775807\"/><a:satMod val=\"0\"/></a:srgbClr>"},
      {ColorValue{}, "<none>"},
      {rgb("FF000080"), "<a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr>"},
      {rgb("00ff00FF"), "<a:srgbClr val=\"00ff00\"/>"},
      {translucent_red, "<a:srgbClr val=\"FF0000\"><a:alpha val=\"25000\"/></a:srgbClr>"},
  };
  for (const Case& c : cases) EXPECT_EQ(color_text(c.color), c.expected);
  // With an empty prefix the colon is left out as well.
  EXPECT_EQ(color_text(rgb("FF0000"), ""), "<srgbClr val=\"FF0000\"/>");
}

TEST(ColorWriter, TintTextsThatAreNoByteGiveNoTint) {
  struct Case {
    std::string tint;
    std::string expected;
  };
  // A leading plus, a leading zero and lower case are accepted, so "+7F" is 127 and gives 49804.
  // "100" is 256 and no longer fits a byte. A refused text drops only the tint, and the colour is
  // still written.
  const Case cases[] = {{"+7F", "<a:srgbClr val=\"000000\"><a:tint val=\"49804\"/></a:srgbClr>"},
                        {"0ff", "<a:srgbClr val=\"000000\"><a:tint val=\"100000\"/></a:srgbClr>"},
                        {"100", "<a:srgbClr val=\"000000\"/>"},
                        {"G1", "<a:srgbClr val=\"000000\"/>"},
                        {"-1", "<a:srgbClr val=\"000000\"/>"},
                        {"+", "<a:srgbClr val=\"000000\"/>"},
                        {"", "<a:srgbClr val=\"000000\"/>"}};
  for (const Case& c : cases) {
    ColorValue color = rgb("000000");
    color.theme_tint = c.tint;
    EXPECT_EQ(color_text(color), c.expected) << c.tint;
  }
}

TEST(FillWriter, WritesEachKindOrFailsWithItsDetail) {
  ShapeFill none{"none", std::nullopt, std::nullopt};
  ShapeFill solid{"solid", rgb("FF0000"), std::nullopt};
  ShapeFill colourless{"solid", ColorValue{}, std::nullopt};
  // The angle is multiplied by 60000, so 90 degrees become 5400000. A stop position is only
  // rounded, not scaled: 33333.5 becomes 33334.
  GradientFill linear{"linear", 90.0, {GradientStop{0, scheme("accent1")}, GradientStop{33333.5, rgb("FFFFFF")}}};
  ShapeFill gradient{"gradient", std::nullopt, linear};
  // A gradient that is present but has no stops is written with an empty list, while a gradient
  // fill whose gradient is absent is an error.
  ShapeFill empty_gradient{"gradient", std::nullopt, GradientFill{"radial", std::nullopt, {}}};
  ShapeFill stopless{"gradient", std::nullopt, std::nullopt};
  // One stop without a writable colour fails the whole fill instead of being skipped.
  ShapeFill bad_stop{"gradient", std::nullopt, GradientFill{"path", std::nullopt, {GradientStop{0, ColorValue{}}}}};
  ShapeFill pattern{"pattern", std::nullopt, std::nullopt};
  struct Case {
    ShapeFill fill;
    std::string expected;
  };
  const Case cases[] = {
      {none, "<a:noFill/>"},
      {solid, "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"},
      {colourless, "could not write ppt/slides/slide1.xml: solid fill without a serializable color"},
      {gradient,
       "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"accent1\"/></a:gs><a:gs pos=\"33334\">"
       "<a:srgbClr val=\"FFFFFF\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"1\"/></a:gradFill>"},
      {empty_gradient, "<a:gradFill><a:gsLst/><a:path path=\"circle\"/></a:gradFill>"},
      {stopless, "could not write ppt/slides/slide1.xml: gradient fill without stops"},
      {bad_stop, "could not write ppt/slides/slide1.xml: gradient stop without a color"},
      {pattern, "could not write ppt/slides/slide1.xml: unsupported fill type pattern"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_text(c.fill), c.expected);
}

TEST(GradientWriter, ShadingFollowsTheType) {
  // A linear gradient without an angle is written with angle 0. The other types become a path,
  // with "rectangular" shortened to "rect".
  for (const auto& [type, expected] : std::vector<std::pair<std::string, std::string>>{
           {"linear", "<a:lin ang=\"0\" scaled=\"1\"/>"},
           {"rectangular", "<a:path path=\"rect\"/>"},
           {"shape", "<a:path path=\"shape\"/>"}}) {
    auto written = write_gradient(GradientFill{type, std::nullopt, {}}, "a");
    ASSERT_TRUE(written);
    EXPECT_EQ(element_to_string(*written), "<a:gradFill><a:gsLst/>" + expected + "</a:gradFill>") << type;
  }
}

TEST(LineWriter, WritesTheOutlineOrSwitchesTheLineOff) {
  // A default outline switches the line off with noFill. Setting the width alone is enough to
  // avoid that, and the element then names no fill.
  ShapeOutline width_only;
  width_only.width = 12700;
  ShapeOutline full;
  full.width = 25400.4;
  full.cap = "rnd";
  full.color = scheme("accent2");
  full.style = "dash";
  full.join = "round";
  // An end size that is not set is left out, so this head end has "w" but no "len".
  full.head_end = drawingml::LineEnd{"triangle", "sm", std::nullopt};
  full.tail_end = drawingml::LineEnd{"arrow", "lg", "med"};
  ShapeOutline gradient_only;
  // The colour is present but cannot be written, so the gradient supplies the fill.
  gradient_only.color = ColorValue{};
  gradient_only.gradient = GradientFill{"radial", std::nullopt, {GradientStop{0, rgb("00FF00")}}};
  ShapeOutline nothing_writable;
  nothing_writable.color = ColorValue{};
  // A join that is not recognised is dropped, since here it could not even serve as an element
  // name. Neither setting yields output, yet the line is not switched off: the element stays
  // empty.
  nothing_writable.join = "<odd";
  struct Case {
    ShapeOutline outline;
    std::string expected;
  };
  const Case cases[] = {
      {ShapeOutline{}, "<a:ln><a:noFill/></a:ln>"},
      {width_only, "<a:ln w=\"12700\"/>"},
      {full,
       "<a:ln cap=\"rnd\" w=\"25400\"><a:solidFill><a:schemeClr val=\"accent2\"/></a:solidFill><a:prstDash val=\"dash\"/>"
       "<a:round/><a:headEnd type=\"triangle\" w=\"sm\"/><a:tailEnd len=\"med\" type=\"arrow\" w=\"lg\"/></a:ln>"},
      {gradient_only,
       "<a:ln><a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst>"
       "<a:path path=\"circle\"/></a:gradFill></a:ln>"},
      {nothing_writable, "<a:ln/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(element_to_string(write_line(c.outline, "a")), c.expected);
  EXPECT_EQ(element_to_string(write_line(ShapeOutline{}, "")), "<ln><noFill/></ln>");
}

}  // namespace
}  // namespace vmq::pptx::write

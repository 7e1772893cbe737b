// The value writers of colours, gradient stops and path commands: the text
// form keeps declaration order, the value form sorts; the float form.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drawingml/model/color_value_json.h"
#include "drawingml/model/geometry_path_json.h"
#include "drawingml/model/gradient_fill_json.h"
#include "json/sorted_value.h"

namespace vmq::drawingml {
namespace {

std::string text_form(const ColorValue& c) {
  std::string out;
  write_color_value_json(c, out);
  return out;
}
std::string value_form(const ColorValue& c) { return json::sorted_value_json(color_value_to_json(c)); }

TEST(ColorValueWriters, EmptyObjectRgbAndAlphaInBothOrders) {
  ColorValue color;
  EXPECT_EQ(text_form(color), "{}");
  EXPECT_EQ(value_form(color), "{}");
  color.rgb = "FF0000";
  color.alpha = 0.5;
  EXPECT_EQ(text_form(color), R"({"rgb":"FF0000","alpha":0.5})");
  EXPECT_EQ(value_form(color), R"({"alpha":0.5,"rgb":"FF0000"})");
  color.alpha = std::numeric_limits<double>::quiet_NaN();
  color.is_auto = false;
  EXPECT_EQ(text_form(color), R"({"rgb":"FF0000","auto":false,"alpha":null})");
  EXPECT_EQ(value_form(color), R"({"alpha":null,"auto":false,"rgb":"FF0000"})");
}

TEST(ColorValueWriters, EveryFieldSortedInTheValueForm) {
  ColorValue color{"1\"2", "accent1", "80", "40", true, 1.0, -0.25, 1e16, 1e-6};
  EXPECT_EQ(text_form(color),
            R"({"rgb":"1\"2","themeColor":"accent1","themeTint":"80","themeShade":"40","auto":true,)"
            R"("luminanceModulation":1.0,"luminanceOffset":-0.25,"saturationModulation":1e16,"alpha":1e-6})");
  EXPECT_EQ(value_form(color),
            R"({"alpha":1e-6,"auto":true,"luminanceModulation":1.0,"luminanceOffset":-0.25,"rgb":"1\"2",)"
            R"("saturationModulation":1e16,"themeColor":"accent1","themeShade":"40","themeTint":"80"})");
}

TEST(GradientStopWriter, PositionThenColorFloatForms) {
  struct Case {
    double position;
    const char* text;
  };
  for (const Case& c : {Case{1, "1.0"}, Case{0.5, "0.5"}, Case{1e16, "1e16"}, Case{0.000001, "1e-6"},
                        Case{0.00001, "0.00001"}, Case{1e15, "1000000000000000.0"}, Case{1.5e-7, "1.5e-7"},
                        Case{-0.0, "-0.0"}, Case{std::numeric_limits<double>::infinity(), "null"}}) {
    GradientStop stop;
    stop.position = c.position;
    stop.color.rgb = "0A\n";
    std::string out;
    write_gradient_stop_json(stop, out);
    EXPECT_EQ(out, std::string(R"({"position":)") + c.text + R"(,"color":{"rgb":"0A\n"}})");
  }
}

TEST(PathCommandWriter, TypeThenPoints) {
  using C = GeometryPathCommand;
  struct Case {
    C command;
    const char* text;
  };
  const Case cases[] = {
      {C{C::Move{1, 2}}, R"({"type":"move","x":1.0,"y":2.0})"},
      {C{C::Line{0.25, -3}}, R"({"type":"line","x":0.25,"y":-3.0})"},
      {C{C::Quad{1, 2, 3, 4}}, R"({"type":"quad","cpx":1.0,"cpy":2.0,"x":3.0,"y":4.0})"},
      {C{C::Cubic{1, 2, 3, 4, 5, 6}}, R"({"type":"cubic","cp1x":1.0,"cp1y":2.0,"cp2x":3.0,"cp2y":4.0,"x":5.0,"y":6.0})"},
      {C{C::Close{}}, R"({"type":"close"})"},
  };
  for (const Case& c : cases) {
    std::string out;
    write_path_command_json(c.command, out);
    EXPECT_EQ(out, c.text);
  }
}

}  // namespace
}  // namespace vmq::drawingml

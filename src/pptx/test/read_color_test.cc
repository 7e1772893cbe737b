#include <gtest/gtest.h>

#include "pptx/read/color/color_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using drawingml::ColorValue;
using testing::xml;

ColorValue read(std::string_view fragment) {
  auto color = read_color(xml(fragment));
  EXPECT_TRUE(color) << fragment;
  return color.value_or(ColorValue{});
}

TEST(ReadColor, BaseColours) {
  struct Case {
    std::string_view xml;
    std::optional<std::string> rgb;
    std::optional<std::string> theme;
  };
  const Case cases[] = {
      {R"(<a:srgbClr val="ff8800"/>)", "ff8800", std::nullopt},
      {R"(<a:srgbClr val="zz"/>)", "zz", std::nullopt},
      {R"(<srgbClr val="00FF00"/>)", "00FF00", std::nullopt},
      {R"(<a:schemeClr val="phClr"/>)", std::nullopt, "phClr"},
      {R"(<a:schemeClr val="tx2"/>)", std::nullopt, "text2"},
      {R"(<a:sysClr val="windowText" lastClr="1F1F1F"/>)", "1F1F1F", std::nullopt},
      {R"(<a:sysClr val="windowText"/>)", "000000", std::nullopt},
      {R"(<a:sysClr val="highlight"/>)", "0078D7", std::nullopt},
      {R"(<a:sysClr val="nonsense"/>)", std::nullopt, std::nullopt},
      {R"(<a:prstClr val="green"/>)", "008000", std::nullopt},
      {R"(<a:prstClr val="Green"/>)", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ColorValue color = read(c.xml);
    EXPECT_EQ(color.rgb, c.rgb) << c.xml;
    EXPECT_EQ(color.theme_color, c.theme) << c.xml;
  }
}

TEST(ReadColor, Transforms) {
  struct Case {
    std::string_view child;
    ColorValue expected;
  };
  auto with = [](auto setter) {
    ColorValue color;
    color.theme_color = "background1";
    setter(color);
    return color;
  };
  const Case cases[] = {
      {R"(<a:lumMod val="75000"/>)", with([](ColorValue& c) { c.luminance_modulation = 0.75; })},
      {R"(<a:tint val="50000"/>)", with([](ColorValue& c) { c.theme_tint = "80"; })},
      {R"(<a:shade val="0"/>)", with([](ColorValue& c) { c.theme_shade = "00"; })},
      {R"(<a:tint val="100001"/>)", with([](ColorValue&) {})},
      {R"(<a:tint val="-1"/>)", with([](ColorValue&) {})},
      {R"(<a:alpha val="50%"/>)", with([](ColorValue& c) { c.alpha = 0.5; })},
      {R"(<a:alpha val=" 40000 "/>)", with([](ColorValue& c) { c.alpha = 0.4; })},
      {R"(<a:lumOff val="-10000"/>)", with([](ColorValue&) {})},
      {R"(<a:lumMod val="1000000"/>)", with([](ColorValue& c) { c.luminance_modulation = 10.0; })},
      {R"(<a:lumMod val="1000001"/>)", with([](ColorValue&) {})},
      {R"(<a:satMod val="120000"/>)", with([](ColorValue& c) { c.saturation_modulation = 1.2; })},
      {R"(<a:lumMod val="50000"/><a:lumMod val="90000"/>)", with([](ColorValue& c) { c.luminance_modulation = 0.5; })},
      {R"(<a:hueMod val="50000"/><a:inv/>)", with([](ColorValue&) {})},
  };
  for (const Case& c : cases) {
    std::string element = std::string(R"(<a:schemeClr val="bg1">)") + std::string(c.child) + "</a:schemeClr>";
    EXPECT_EQ(read(element), c.expected) << c.child;
  }
}

TEST(ReadColor, UnknownKindsGiveNoColour) {
  EXPECT_FALSE(read_color(xml(R"(<a:hslClr hue="0" sat="0" lum="0"/>)")));
  EXPECT_FALSE(read_color(xml(R"(<a:scrgbClr r="0" g="0" b="0"/>)")));
  EXPECT_FALSE(first_child_color(xml(R"(<a:solidFill><a:hslClr/></a:solidFill>)")));
  ColorValue only_alpha = read(R"(<a:prstClr val="unknown"><a:alpha val="50000"/></a:prstClr>)");
  EXPECT_FALSE(only_alpha.rgb);
  EXPECT_FALSE(only_alpha.theme_color);
  EXPECT_EQ(only_alpha.alpha, 0.5);
}

}  // namespace
}  // namespace vmq::pptx::read

#include <gtest/gtest.h>

#include "drawingml/geometry/preset_geometry.h"

namespace vmq::drawingml {
namespace {

TEST(PresetDefaults, TableRows) {
  struct Case {
    const char* name;
    PresetAdjusts expected;
  };
  const std::vector<Case> cases = {
      {"hexagon", {{"adj", 0.25}}},  // the builder's "vf" is not a default
      {"cube", {{"adj", 0.25}}},
      {"octagon", {{"adj", 0.29289}}},
      {"isosTriangle", {{"adj", 0.5}}},
      {"foldedCorner", {{"adj", 0.16667}}},
      {"noSmoking", {{"adj", 0.1875}}},
      {"rightArrow", {{"adj1", 0.5}, {"adj2", 0.5}}},
      {"ribbon2", {{"adj1", 0.16667}, {"adj2", 0.5}}},
      {"bentArrow", {{"adj1", 0.25}, {"adj2", 0.25}, {"adj3", 0.25}, {"adj4", 0.4375}}},
      {"mathMultiply", {{"adj1", 0.2352}}},
      {"ellipseRibbon", {{"adj1", 0.25}, {"adj2", 0.5}, {"adj3", 0.125}}},
      {"wedgeRectCallout", {{"adj1", -0.20833}, {"adj2", 0.625}}},
      {"wedgeRoundRectCallout", {{"adj1", -0.20833}, {"adj2", 0.625}, {"adj3", 0.16667}}},
      {"arc", {{"adj1", 162.0}, {"adj2", 0.0}}},
      {"rightBrace", {{"adj1", 0.08333}, {"adj2", 0.5}}},
      {"swooshArrow", {{"adj1", 0.25}, {"adj2", 0.16667}}},
      {"circularArrow",
       {{"adj1", 0.125},
        {"adj2", 11.42319},
        {"adj3", 204.57681},
        {"adj4", 108.0},
        {"adj5", 0.125}}},
      {"star4", {{"adj", 0.125}}},
      {"star5", {{"adj", 0.19098}}},
      {"star05", {{"adj", 0.19098}}},
      {"star+5", {{"adj", 0.19098}}},
      {"star10", {{"adj", 0.42533}}},
      {"star32", {{"adj", 0.375}}},
      {"rect", {}},
      {"ellipse", {}},
      {"bentConnector3", {}},
      {"curvedConnector3", {}},
      {"flowChartTerminator", {}},
      {"star9", {}},
      {"Hexagon", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(preset_default_adjusts(c.name), c.expected) << c.name;
}

// A preset drawn with its stated defaults equals the preset drawn without any.
TEST(PresetDefaults, DefaultsMatchTheBuilders) {
  for (const char* name :
       {"plus", "donut", "hexagon", "trapezoid", "parallelogram", "octagon", "chevron",
        "homePlate", "triangle", "roundRect", "foldedCorner", "noSmoking", "corner", "upArrow",
        "rightArrow", "ribbon", "bentArrow", "mathMultiply", "ellipseRibbon", "cloudCallout",
        "wedgeEllipseCallout", "wedgeRoundRectCallout", "star7", "swooshArrow",
        "wedgeRectCallout", "circularArrow"}) {
    EXPECT_EQ(preset_shape_paths(name, preset_default_adjusts(name), 1.7),
              preset_shape_paths(name, {}, 1.7))
        << name;
  }
  for (const char* name : {"arc", "cube", "leftBrace", "ribbon2"}) {
    EXPECT_EQ(preset_shape_paths_more(name, preset_default_adjusts(name), 0.6),
              preset_shape_paths_more(name, {}, 0.6))
        << name;
  }
}

}  // namespace
}  // namespace vmq::drawingml

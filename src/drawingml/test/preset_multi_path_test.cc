#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "preset_names.h"
#include "preset_test_support.h"

namespace vmq::drawingml {
namespace {

using testing::adjusts;
using testing::end_points;
using testing::expect_points;
using testing::XY;
using Mode = PathFillMode;

std::vector<PresetSubPath> sub_paths(std::string_view name, const PresetAdjusts& a = {},
                                     double aspect = 1) {
  auto out = preset_shape_paths_more(name, a, aspect);
  EXPECT_TRUE(out.has_value()) << name;
  return out.value_or(std::vector<PresetSubPath>{});
}

TEST(PresetMultiPath, SubPathKindsPerPreset) {
  struct Case {
    const char* name;
    std::vector<std::pair<bool, Mode>> kinds;
  };
  const std::vector<Case> cases = {
      {"arc", {{false, Mode::Normal}, {true, Mode::NoFill}}},
      {"cube",
       {{false, Mode::Normal}, {false, Mode::DarkenLess}, {false, Mode::LightenLess},
        {true, Mode::NoFill}}},
      {"foldedCorner", {{false, Mode::Normal}, {false, Mode::DarkenLess}, {true, Mode::NoFill}}},
      {"leftBrace", {{false, Mode::Normal}, {true, Mode::NoFill}}},
      {"rightBrace", {{false, Mode::Normal}, {true, Mode::NoFill}}},
      {"ribbon2", {{false, Mode::Normal}, {false, Mode::DarkenLess}, {true, Mode::NoFill}}},
      {"swooshArrow", {{true, Mode::Normal}}},
      {"wedgeRectCallout", {{true, Mode::Normal}}},
      {"cloudCallout", {{true, Mode::Normal}, {true, Mode::NoFill}}},
      {"circularArrow", {{true, Mode::Normal}}},
  };
  for (const Case& c : cases) {
    std::vector<PresetSubPath> paths = sub_paths(c.name);
    ASSERT_EQ(paths.size(), c.kinds.size()) << c.name;
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(paths[i].stroke, c.kinds[i].first) << c.name << " " << i;
      EXPECT_EQ(paths[i].fill_mode, c.kinds[i].second) << c.name << " " << i;
      ASSERT_FALSE(paths[i].commands.empty()) << c.name;
      EXPECT_TRUE(std::holds_alternative<GeometryPathCommand::Move>(paths[i].commands[0].value))
          << c.name << " " << i;
    }
  }
}

TEST(PresetMultiPath, UnknownNames) {
  for (std::string_view name : {"Arc", "arc ", "rect", "star5", ""}) {
    EXPECT_FALSE(preset_shape_paths_more(name, {}, 1).has_value()) << name;
  }
}

TEST(PresetMultiPath, SingleOutlineDispatchKeepsOnlyOneSubPath) {
  for (std::string_view name : {"swooshArrow", "circularArrow", "wedgeRectCallout"}) {
    EXPECT_EQ(preset_shape_paths(name, {}, 1.3), sub_paths(name, {}, 1.3)[0].commands) << name;
  }
}

TEST(PresetMultiPath, ArcAngles) {
  // Default: from the top (270 degrees) a quarter turn clockwise to the right.
  std::vector<XY> stroke = end_points(sub_paths("arc")[1].commands);
  expect_points({stroke.front(), stroke.back()}, {{0.5, 0}, {1, 0.5}});
  EXPECT_EQ(stroke.size(), 2u);

  std::vector<XY> full =
      end_points(sub_paths("arc", adjusts({{"adj1", 90}, {"adj2", 90}}))[1].commands);
  EXPECT_GE(full.size(), 5u);  // move + at least four quarters
  EXPECT_NEAR(full.front().x, full.back().x, 1e-9);
  EXPECT_NEAR(full.front().y, full.back().y, 1e-9);

  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(sub_paths("arc", adjusts({{"adj1", inf}})), sub_paths("arc"));
  EXPECT_EQ(sub_paths("arc", adjusts({{"adj1", 400}})),
            sub_paths("arc", adjusts({{"adj1", 215.99999}})));
}

TEST(PresetMultiPath, CubeAndBraces) {
  EXPECT_EQ(sub_paths("cube", adjusts({{"adj1", 0.6}})), sub_paths("cube"));
  std::vector<XY> front = end_points(sub_paths("cube", adjusts({{"adj", 0}}))[0].commands);
  expect_points(front, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});

  // No room for the brace's curls: every arc has a zero vertical radius.
  for (double adj2 : {0.0, 1.0}) {
    std::vector<XY> brace =
        end_points(sub_paths("leftBrace", adjusts({{"adj2", adj2}}))[1].commands);
    for (XY p : brace) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(brace[0].y, 1.0, 1e-12);
  }
}

TEST(PresetMultiPath, GuideBoxFollowsAspect) {
  // The cube's depth is measured in short sides: 0.25 of the height on a wide
  // box is 0.125 of its width.
  std::vector<XY> wide = end_points(sub_paths("cube", {}, 2)[0].commands);
  EXPECT_NEAR(wide[1].x, 1 - 0.125, 1e-12);
  EXPECT_NEAR(wide[0].y, 0.25, 1e-12);
  std::vector<XY> tall = end_points(sub_paths("cube", {}, 0.5)[0].commands);
  EXPECT_NEAR(tall[1].x, 0.75, 1e-12);
  EXPECT_NEAR(tall[0].y, 0.125, 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double odd : {0.0, -1.0, nan}) EXPECT_EQ(sub_paths("cube", {}, odd), sub_paths("cube"));
}

TEST(PresetMultiPath, RibbonSwooshAndRectCallout) {
  EXPECT_EQ(sub_paths("ribbon2", adjusts({{"adj2", 0.1}})),
            sub_paths("ribbon2", adjusts({{"adj2", 0.25}})));
  EXPECT_EQ(sub_paths("swooshArrow", adjusts({{"adj1", 0}})),
            sub_paths("swooshArrow", adjusts({{"adj1", 0.00001}})));

  // Defaults: the pointer leaves the bottom side between 2/12 and 5/12.
  std::vector<XY> rect = end_points(sub_paths("wedgeRectCallout")[0].commands);
  ASSERT_EQ(rect.size(), 16u);
  expect_points({rect[9], rect[10], rect[11]},
                {{5.0 / 12, 1}, {0.5 - 0.20833, 0.5 + 0.625}, {2.0 / 12, 1}});
  // Tip at the centre: the left side.
  std::vector<XY> centre =
      end_points(sub_paths("wedgeRectCallout", adjusts({{"adj1", 0}, {"adj2", 0}}))[0].commands);
  expect_points({centre[14]}, {{0.5, 0.5}});
  // A tie between the sides with the tip to the right takes the right side.
  std::vector<XY> tie = end_points(
      sub_paths("wedgeRectCallout", adjusts({{"adj1", 0.5}, {"adj2", 0.5}}))[0].commands);
  expect_points({tie[6]}, {{1, 1}});
}

TEST(PresetMultiPath, CircularArrowDefaultsAndDegenerateHead) {
  std::vector<PresetSubPath> arrow = sub_paths("circularArrow");
  ASSERT_EQ(arrow.size(), 1u);
  XY start = end_points(arrow[0].commands)[0];
  EXPECT_NEAR(start.x, 0.0625, 1e-12);  // outer edge at 180 degrees
  EXPECT_NEAR(start.y, 0.5, 1e-12);

  EXPECT_EQ(sub_paths("circularArrow", adjusts({{"adj3", 0}})),
            sub_paths("circularArrow", adjusts({{"adj3", 0.00001}})));
  EXPECT_EQ(sub_paths("circularArrow", adjusts({{"adj4", 216}})),
            sub_paths("circularArrow", adjusts({{"adj4", 215.99999}})));
  for (XY p : end_points(sub_paths("circularArrow", adjusts({{"adj5", 0}}))[0].commands)) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

}  // namespace
}  // namespace vmq::drawingml

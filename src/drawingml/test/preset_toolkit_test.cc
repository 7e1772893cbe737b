#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawingml/geometry/toolkit/box_scale.h"
#include "drawingml/geometry/toolkit/path_builder.h"
#include "preset_test_support.h"

namespace vmq::drawingml::preset {
namespace {

using drawingml::testing::end_points;
using drawingml::testing::XY;
constexpr double kPi = 3.141592653589793;

TEST(PresetToolkit, WorkingBoxFromAspect) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double aspect, w, h, fw, fh;
  };
  const Case cases[] = {
      {4, 4, 1, 4, 1},     {0.25, 1, 4, 1, 4},  {1, 1, 1, 1, 1},     {0, 1, 1, 1, 1},
      {-2, 1, 1, 1, 1},    {nan, 1, 1, 1, 1},   {inf, 1, 1, 1, 1},   {1e15, 1e12, 1, 1e15, 1},
      {1e-15, 1, 1e12, 1, 1e15},
  };
  for (const Case& c : cases) {
    BoxScale box = box_scale(c.aspect);
    EXPECT_DOUBLE_EQ(box.w, c.w) << c.aspect;
    EXPECT_DOUBLE_EQ(box.h, c.h) << c.aspect;
    EXPECT_DOUBLE_EQ(width_factor(c.aspect), c.fw) << c.aspect;
    EXPECT_DOUBLE_EQ(height_factor(c.aspect), c.fh) << c.aspect;
  }
}

TEST(PresetToolkit, GuideReadingDefaultsAndClamps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PresetAdjusts a{{"adj", 1.2}, {"nan", nan}, {"low", -5}};
  EXPECT_EQ(read_guide(a, "adj", 0.5, 0, 1), 1);
  EXPECT_EQ(read_guide(a, "nan", 0.5, 0, 1), 0.5);
  EXPECT_EQ(read_guide(a, "low", 0.5, 0, 1), 0);
  EXPECT_EQ(read_guide(a, "missing", 0.7, 0, 0.5), 0.5);  // the default is clamped too
  EXPECT_EQ(read_guide(a, "adj", 0.5, 0, -3), 0);          // computed end below 0 is raised
}

TEST(PresetToolkit, FullEllipseIsFourQuarters) {
  PresetPathBuilder b(1, 1);
  b.move_to(0, 0.5);
  b.arc_to(0.5, 0.5, kPi, 2 * kPi);
  PathCommands out = std::move(b).take();
  ASSERT_EQ(out.size(), 5u);
  std::vector<XY> points = end_points(out);
  drawingml::testing::expect_points(points, {{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
}

TEST(PresetToolkit, ZeroSweepGivesOneDegenerateCubic) {
  PresetPathBuilder b(2, 1);
  b.move_to(1, 0.5);
  b.arc_to(0.5, 0.5, 0, 0);
  PathCommands out = std::move(b).take();
  ASSERT_EQ(out.size(), 2u);
  auto cubic = std::get<GeometryPathCommand::Cubic>(out[1].value);
  EXPECT_DOUBLE_EQ(cubic.cp1x, 0.5);
  EXPECT_DOUBLE_EQ(cubic.cp2x, 0.5);
  EXPECT_DOUBLE_EQ(cubic.x, 0.5);
  EXPECT_DOUBLE_EQ(cubic.y, 0.5);
}

TEST(PresetToolkit, LongSweepEndsWithOneLongSegment) {
  PresetPathBuilder b(1, 1);
  b.move_to(1, 0.5);
  b.arc_to(0.5, 0.5, 0, 10 * kPi / 2);  // ten quarter turns
  PathCommands out = std::move(b).take();
  ASSERT_EQ(out.size(), 9u);  // move + eight segments
  XY last = end_points(out).back();
  EXPECT_NEAR(last.x, 0.0, 1e-9);  // five half turns from the right-hand point
  EXPECT_NEAR(last.y, 0.5, 1e-9);
}

TEST(PresetToolkit, ZeroRadiusCollapsesOntoALine) {
  PresetPathBuilder b(1, 1);
  b.move_to(0.5, 0);
  b.arc_to(0, 0.5, kPi / 2 * 3, kPi);
  for (XY p : end_points(std::move(b).take())) EXPECT_NEAR(p.x, 0.5, 1e-12);
}

TEST(PresetToolkit, PolygonCommands) {
  const Point one[] = {{0.25, 0.75}};
  PathCommands single = polygon_commands(one);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], (GeometryPathCommand{GeometryPathCommand::Move{0.25, 0.75}}));
  EXPECT_TRUE(polygon_commands({}).empty());
}

}  // namespace
}  // namespace vmq::drawingml::preset

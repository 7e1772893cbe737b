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

std::vector<XY> points_of(std::string_view name, const PresetAdjusts& a = {}, double aspect = 1) {
  std::optional<PathCommands> out = preset_shape_paths(name, a, aspect);
  EXPECT_TRUE(out.has_value()) << name;
  return out ? end_points(*out) : std::vector<XY>{};
}

PathCommands commands_of(std::string_view name, const PresetAdjusts& a = {}, double aspect = 1) {
  std::optional<PathCommands> out = preset_shape_paths(name, a, aspect);
  EXPECT_TRUE(out.has_value()) << name;
  return out.value_or(PathCommands{});
}

TEST(PresetOutlines, EveryListedNameDraws) {
  for (std::string_view name : testing::kSingleOutlineNames) {
    std::optional<PathCommands> out = preset_shape_paths(name, {}, 1.5);
    ASSERT_TRUE(out.has_value()) << name;
    ASSERT_FALSE(out->empty()) << name;
    EXPECT_TRUE(std::holds_alternative<GeometryPathCommand::Move>(out->front().value)) << name;
  }
}

TEST(PresetOutlines, NamesThatGiveNothing) {
  for (std::string_view name :
       {"", "Rect", "rect ", "star9", "star", "star05x", "starfish", "star-5", "arc", "cube",
        "ribbon2", "leftBrace", "rightBrace", "noSuchShape"}) {
    EXPECT_FALSE(preset_shape_paths(name, {}, 1).has_value()) << name;
  }
}

TEST(PresetOutlines, StarNameForms) {
  const PathCommands star5 = commands_of("star5");
  EXPECT_EQ(commands_of("star05"), star5);
  EXPECT_EQ(commands_of("star+5"), star5);
  ASSERT_EQ(star5.size(), 11u);
  std::vector<XY> p = end_points(star5);
  EXPECT_NEAR(p[0].x, 0.5, 1e-12);
  EXPECT_NEAR(p[0].y, 0.0, 1e-12);
  EXPECT_NEAR(p[4].y, 0.99999746, 1e-7);  // the two lowest outer points
  EXPECT_NEAR(p[6].y, 0.99999746, 1e-7);
}

TEST(PresetOutlines, AliasesDrawTheirTarget) {
  EXPECT_EQ(commands_of("textBox", adjusts({{"adj", 0.3}})), commands_of("rect"));
  EXPECT_EQ(commands_of("flowChartConnector"), commands_of("ellipse"));
  EXPECT_EQ(commands_of("flowChartOffpageConnector"), commands_of("pentagon"));
}

TEST(PresetOutlines, BasicSpotChecks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NEAR(points_of("triangle", adjusts({{"adj", 1.2}}))[0].x, 1.0, 1e-12);
  EXPECT_NEAR(points_of("triangle", adjusts({{"adj", -1}}))[0].x, 0.0, 1e-12);
  EXPECT_NEAR(points_of("isosTriangle", adjusts({{"adj", nan}}))[0].x, 0.5, 1e-12);

  // Offset of the whole width: the parallelogram degenerates to a line.
  expect_points(points_of("parallelogram", adjusts({{"adj", 2}}), 2),
                {{1, 0}, {1, 0}, {0, 1}, {0, 1}});
  expect_points(points_of("trapezoid", adjusts({{"adj", 5}}), 2),
                {{0.5, 0}, {0.5, 0}, {1, 1}, {0, 1}});

  std::vector<XY> plus = points_of("plus", {}, 2);
  EXPECT_NEAR(plus[1].x, 0.125, 1e-12);
  EXPECT_NEAR(plus[1].y, 0.25, 1e-12);

  // Corner radius 0.7 is limited to 0.5; on a 2:1 box that is rx 0.25, ry 0.5.
  EXPECT_EQ(commands_of("roundRect", adjusts({{"adj", 0.7}}), 2),
            commands_of("roundRect", adjusts({{"adj", 0.5}}), 2));
  PathCommands rr = commands_of("roundRect", adjusts({{"adj", 0.5}}), 2);
  ASSERT_EQ(rr.size(), 10u);
  expect_points({end_points(rr)[0], end_points(rr)[1]}, {{0.25, 0}, {0.75, 0}});
  EXPECT_EQ(commands_of("roundRect", adjusts({{"adj", 0}})).size(), 10u);

  EXPECT_EQ(commands_of("hexagon", adjusts({{"vf", 2}})),
            commands_of("hexagon", adjusts({{"vf", 1.1547}})));
  for (XY p : points_of("hexagon", adjusts({{"vf", 0}}))) EXPECT_NEAR(p.y, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(points_of("hexagon")[0].y, 0.5 - 0.49999976687494574);

  // The L shape's arms are measured in short sides: on a 2:1 box the upright
  // arm of 0.5 is a quarter of the width.
  expect_points(points_of("corner", {}, 2),
                {{0, 0}, {0.25, 0}, {0.25, 0.5}, {1, 0.5}, {1, 1}, {0, 1}});

  expect_points(points_of("pentagon"), {{0.5, 0},
                                        {0.9755282581475768, 0.3454915028125263},
                                        {0.7938926261462367, 0.9045084971874737},
                                        {0.2061073738537635, 0.9045084971874737},
                                        {0.0244717418524232, 0.3454915028125264},
                                        });
}

TEST(PresetOutlines, ArrowSpotChecks) {
  PathCommands right = commands_of("rightArrow", {}, 2);
  expect_points(end_points(right),
                {{0, 0.25}, {0.75, 0.25}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.75, 0.75}, {0, 0.75}});
  EXPECT_TRUE(testing::is_close(right.back()));

  expect_points(points_of("upArrow", {}, 0.5),
                {{0.25, 1}, {0.25, 0.25}, {0, 0.25}, {0.5, 0}, {1, 0.25}, {0.75, 0.25}, {0.75, 1}});
  EXPECT_NEAR(points_of("downArrow")[3].y, 1.0, 1e-12);

  // A head longer than the arrow is limited to the whole length.
  std::vector<XY> left = points_of("leftArrow", adjusts({{"adj2", 5}}));
  EXPECT_NEAR(left[1].x, 1.0, 1e-12);
  EXPECT_NEAR(left[3].x, 0.0, 1e-12);

  std::vector<XY> curved = points_of("curvedConnector4");
  expect_points(curved, {{0, 0}, {1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, {1, 1}});
  EXPECT_FALSE(testing::is_close(commands_of("curvedConnector4").back()));
}

// Elbow connectors are drawn with axis-parallel segments only.
TEST(PresetOutlines, ElbowConnectorsStayAxisParallel) {
  struct Case {
    const char* name;
    PresetAdjusts adj;
    std::vector<XY> expected;
  };
  const std::vector<Case> cases = {
      {"bentConnector2", {}, {{0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}}},
      {"bentConnector3", adjusts({{"adj1", 0.3}}), {{0, 0}, {0.3, 0}, {0.3, 1}, {1, 1}}},
      {"bentConnector3", adjusts({{"adj1", 7}}), {{0, 0}, {1, 0}, {1, 1}, {1, 1}}},
      {"bentConnector4", adjusts({{"adj1", 0.2}, {"adj2", 0.7}}),
       {{0, 0}, {0.2, 0}, {0.2, 0.7}, {1, 0.7}, {1, 1}}},
      {"bentConnector5", adjusts({{"adj1", 0.2}, {"adj2", 0.6}, {"adj3", 0.9}}),
       {{0, 0}, {0.2, 0}, {0.2, 0.6}, {0.9, 0.6}, {0.9, 1}, {1, 1}}},
      {"bentConnector5", {}, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<XY> p = points_of(c.name, c.adj);
    expect_points(p, c.expected);
    for (size_t i = 1; i < p.size(); ++i) {
      EXPECT_TRUE(p[i].x == p[i - 1].x || p[i].y == p[i - 1].y) << c.name << " segment " << i;
    }
  }
}

TEST(PresetOutlines, CurvedAndCompoundSpotChecks) {
  // A hole of radius 0: the inner figure collapses onto the centre.
  PathCommands full = commands_of("donut", adjusts({{"adj", 0.5}}));
  std::vector<XY> p = end_points(full);
  for (size_t i = 5; i < p.size(); ++i) {  // after the outer move and four quarters
    EXPECT_NEAR(p[i].x, 0.5, 1e-12);
    EXPECT_NEAR(p[i].y, 0.5, 1e-12);
  }
  // A 2:1 ring is a quarter of the height thick all round.
  std::vector<XY> wide = points_of("donut", {}, 2);
  EXPECT_NEAR(wide[5].x, 0.125, 1e-12);
  EXPECT_NEAR(wide[5].y, 0.5, 1e-12);

  PathCommands folded = commands_of("foldedCorner", adjusts({{"adj", 0}}));
  ASSERT_EQ(folded.size(), 10u);
  std::vector<XY> fold = end_points(folded);
  expect_points({fold[5], fold[6], fold[7]}, {{1, 1}, {1, 1}, {1, 1}});

  EXPECT_EQ(commands_of("ribbon", adjusts({{"adj2", 0.1}})),
            commands_of("ribbon", adjusts({{"adj2", 0.25}})));
  EXPECT_EQ(commands_of("ribbon", adjusts({{"adj1", 0.5}})),
            commands_of("ribbon", adjusts({{"adj1", 0.33333}})));
  EXPECT_EQ(commands_of("ellipseRibbon", adjusts({{"adj1", 1}, {"adj3", 0}})),
            commands_of("ellipseRibbon", adjusts({{"adj1", 1}, {"adj3", 1}})));
  EXPECT_EQ(commands_of("ellipseRibbon", adjusts({{"adj1", 0.2}, {"adj3", 0.5}})),
            commands_of("ellipseRibbon", adjusts({{"adj1", 0.2}, {"adj3", 0.2}})));
  EXPECT_EQ(commands_of("ellipseRibbon").size(), 15u);

  std::vector<XY> times = points_of("mathMultiply");
  ASSERT_EQ(times.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    // Point i and point (i + 6) mod 12 mirror through the centre.
    XY a = times[i], b = times[(i + 6) % 12];
    EXPECT_NEAR(a.x + b.x, 1.0, 1e-9) << i;
    EXPECT_NEAR(a.y + b.y, 1.0, 1e-9) << i;
  }
}

TEST(PresetOutlines, CalloutSpotChecks) {
  std::vector<XY> wedge = points_of("wedgeEllipseCallout");
  EXPECT_NEAR(wedge[0].x, 0.5 - 0.20833, 1e-12);
  EXPECT_NEAR(wedge[0].y, 1.125, 1e-12);

  std::vector<XY> rr = points_of("wedgeRoundRectCallout", adjusts({{"adj1", 0.6}, {"adj2", 0}}));
  // move, arc (1 cubic), 4 lines, arc, then (W, y1), right point, (W, y2).
  expect_points({rr[7], rr[8], rr[9]}, {{1, 2.0 / 12}, {1.1, 0.5}, {1, 5.0 / 12}});

  // A tip inside the box still gets its pointer.
  std::vector<XY> inside =
      points_of("wedgeRoundRectCallout", adjusts({{"adj1", 0.1}, {"adj2", 0.05}}));
  EXPECT_NEAR(inside[8].x, 0.6, 1e-12);
  EXPECT_NEAR(inside[8].y, 0.55, 1e-12);

  EXPECT_EQ(commands_of("wedgeEllipseCallout", adjusts({{"adj1", 1000}})),
            commands_of("wedgeEllipseCallout", adjusts({{"adj1", 100}})));

  // Tip at the centre: the bubbles line up to the right along y = 0.5.
  PathCommands cloud = commands_of("cloudCallout", adjusts({{"adj1", 0}, {"adj2", 0}}));
  std::vector<XY> cp = end_points(cloud);
  ASSERT_GE(cp.size(), 15u);
  const size_t bubbles_start = cp.size() - 15;  // three circles of move + four quarters
  double previous_x = 0;
  for (size_t i = 0; i < 3; ++i) {
    XY move = cp[bubbles_start + 5 * i];
    EXPECT_NEAR(move.y, 0.5, 1e-12);
    EXPECT_GT(move.x, previous_x);
    previous_x = move.x;
  }
}

}  // namespace
}  // namespace vmq::drawingml

/*
 * Builds small DrawingML fragments as text, parses them and checks what the geometry readers
 * return for adjust guides, geometry names and custom paths. Two helpers supply the wrapping XML:
 * adjust() puts guides in a prstGeom and paths() puts path elements in a custGeom, so a case
 * spells out only the part under test. Guide results come back as fractions of 100000, and path
 * coordinates as fractions of the path's extent. A bad guide costs only itself, while a bad path
 * command leaves the whole path list empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pptx/read/geometry/custom_path_reader.h"
#include "pptx/read/geometry/geometry_reader.h"
#include "pptx/read/geometry/guide_formula.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using drawingml::GeometryPathCommand;
using testing::xml;

// Wraps the guides in a roundRect preset and returns what the reader makes of them. With no size,
// names such as w and cd4 have no value, as the sequence test below shows.
AdjustValues adjust(std::string_view guides, std::optional<ShapeSize> size) {
  std::string sp_pr = "<p:spPr><a:prstGeom prst=\"roundRect\"><a:avLst>" + std::string(guides) +
                      "</a:avLst></a:prstGeom></p:spPr>";
  // Kept in a named variable because the reader takes a pointer to the element.
  XmlElement element = xml(sp_pr);
  return read_adjust_values(&element, size);
}

TEST(ReadGeometry, GuideOperatorsOnA200By100Shape) {
  struct Case {
    std::string formula;
    std::optional<double> expected;  // the adjust value, none when skipped
  };
  const Case cases[] = {
      {"val 50000", 0.5},
      {"val cd4", 54.0},
      {"*/ 50000 w ss", 1.0},
      {"+- w 0 0", 2.0},
      {"*/ w h 1", 2.0},
      {"at2 1 1", 27.0},
      {"sqrt 4", 0.00002},
      {"sqrt -4", std::nullopt},
      {"*/ 1 2 0", std::nullopt},
      {"+/ 1 2 0", std::nullopt},
      {"+/ 1 3 2", 0.00002},
      {"val 1 2", std::nullopt},
      {"VAL 5", std::nullopt},
      {"val x", std::nullopt},
      {"val 1e400", std::nullopt},
      {"val inf", std::nullopt},
      {"abs -50000", 0.5},
      {"max 10000 20000", 0.2},
      {"min w 50000", 2.0},
      {"?: -1 10000 20000", 0.2},
      {"pin 0 50000 100000", 0.5},
      {"mod 30000 40000 0", 0.5},
      {"cos w 0", 2.0},
      {"sin 100000 cd4", 1.0},
      {"cat2 100000 1 0", 1.0},
      {"sat2 100000 0 1", 1.0},
      {"val  \t 50000", 0.5},
      {"val\xC2\xA0" "50000", 0.5},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The formula goes into the attribute unescaped, so a new case must not hold a bare double
    // quote, ampersand or less-than sign.
    AdjustValues values = adjust("<a:gd name=\"adj\" fmla=\"" + c.formula + "\"/>", ShapeSize{200, 100});
    auto found = values.find("adj");
    // A skipped guide must leave no entry at all, not an entry of zero.
    if (!c.expected) {
      EXPECT_EQ(found, values.end()) << c.formula;
      continue;
    }
    // Has to be fatal, since the next line dereferences the iterator.
    ASSERT_NE(found, values.end()) << c.formula;
    EXPECT_NEAR(found->second, *c.expected, 1e-9) << c.formula;
  }
}

// Guides are evaluated in document order and see only earlier ones: with a = 40000, b is 40000 +
// 10000 - 0 = 50000, so 0.5, but a b that names a later a is skipped.
TEST(ReadGeometry, GuidesWithoutSizeAndInSequence) {
  EXPECT_EQ(adjust(R"(<a:gd name="adj" fmla="val 50000"/>)", std::nullopt), (AdjustValues{{"adj", 0.5}}));
  EXPECT_TRUE(adjust(R"(<a:gd name="adj" fmla="val cd4"/>)", std::nullopt).empty());
  EXPECT_TRUE(adjust(R"(<a:gd name="adj" fmla="*/ w 1 2"/>)", std::nullopt).empty());
  EXPECT_EQ(adjust(R"(<a:gd name="a" fmla="val 40000"/><a:gd name="b" fmla="+- a 10000 0"/>)", std::nullopt),
            (AdjustValues{{"a", 0.4}, {"b", 0.5}}));
  EXPECT_EQ(adjust(R"(<a:gd name="b" fmla="val a"/><a:gd name="a" fmla="val 1"/>)", std::nullopt),
            (AdjustValues{{"a", 0.00001}}));
  // The last readable definition of a name wins: 2000 replaces 1000, and the unreadable third one
  // does not erase it, which leaves 0.02.
  EXPECT_EQ(adjust(R"(<a:gd name="a" fmla="val 1000"/><a:gd name="a" fmla="val 2000"/><a:gd name="a" fmla="val q"/>)",
                   std::nullopt),
            (AdjustValues{{"a", 0.02}}));
  // A guide named w replaces the width for the guides after it.
  AdjustValues replaced = adjust(R"(<a:gd name="w" fmla="val 100"/><a:gd name="x" fmla="*/ w 1 1"/>)", ShapeSize{200, 100});
  // Here w is the plain number 100, so x is 100 / 100000 = 0.001; with the shape's own width it
  // would be 2.0, as in the operator table.
  EXPECT_NEAR(replaced.at("x"), 0.001, 1e-12);
  EXPECT_NEAR(replaced.at("w"), 0.001, 1e-12);
}

// The fallback is "rect", both for a null element and for a prstGeom without its prst attribute. A
// preset listed ahead of a custGeom decides the name.
TEST(ReadGeometry, GeometryName) {
  EXPECT_EQ(read_geometry_name(nullptr), "rect");
  auto name = [](std::string_view sp_pr) {
    XmlElement element = xml(sp_pr);
    return read_geometry_name(&element);
  };
  EXPECT_EQ(name(R"(<p:spPr><a:prstGeom prst="roundRect"/><a:custGeom/></p:spPr>)"), "roundRect");
  EXPECT_EQ(name(R"(<p:spPr><a:custGeom/></p:spPr>)"), "custom");
  EXPECT_EQ(name(R"(<p:spPr><a:prstGeom/></p:spPr>)"), "rect");
}

// Without a size, a path has to carry its own w and h or nothing can be scaled.
std::vector<CustomGeometryPath> paths(std::string_view path_list, std::optional<ShapeSize> size = std::nullopt) {
  return read_custom_geometry_paths(xml("<a:custGeom><a:pathLst>" + std::string(path_list) + "</a:pathLst></a:custGeom>"),
                                    size);
}

// Gives line_count + 1 commands, since the leading moveTo counts too.
std::string move_and_lines(size_t line_count) {
  std::string commands = R"(<a:moveTo><a:pt x="0" y="0"/></a:moveTo>)";
  for (size_t i = 0; i < line_count; ++i) commands += R"(<a:lnTo><a:pt x="1" y="1"/></a:lnTo>)";
  return commands;
}

// The limit is 2048 commands for a shape: 1 + 2047 just fits and 1 + 2048 does not. Going over it
// gives an empty result, not a shortened path.
TEST(ReadGeometry, PathCommandBudgetCoversAllPathsOfAShape) {
  auto full = paths("<a:path w=\"1\" h=\"1\">" + move_and_lines(2047) + "</a:path>");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].commands.size(), 2048u);
  EXPECT_TRUE(paths("<a:path w=\"1\" h=\"1\">" + move_and_lines(2048) + "</a:path>").empty());
  // Shared across paths: 2047 + 2 commands exceed it.
  EXPECT_TRUE(paths("<a:path w=\"1\" h=\"1\">" + move_and_lines(2046) + "</a:path><a:path w=\"1\" h=\"1\">" +
                    move_and_lines(1) + "</a:path>")
                  .empty());
}

// Coordinates are divided by the path's extent, 10 / 100 and 20 / 200 here. A path without w and h
// falls back to the shape size, 40 / 400 and 20 / 200.
TEST(ReadGeometry, PathCommandsAndExtents) {
  auto moved = paths(R"(<a:path w="100" h="200"><a:moveTo><a:pt x="10" y="20"/></a:moveTo><a:close/></a:path>)");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].commands, (std::vector<GeometryPathCommand>{{drawingml::PathMove{0.1, 0.1}}, {drawingml::PathClose{}}}));
  auto from_size = paths(R"(<a:path><a:moveTo><a:pt x="40" y="20"/></a:moveTo></a:path>)", ShapeSize{400, 200});
  ASSERT_EQ(from_size.size(), 1u);
  EXPECT_EQ(from_size[0].commands[0], (GeometryPathCommand{drawingml::PathMove{0.1, 0.1}}));
  // Each entry has one defect that must empty the result: an extent that is missing, zero,
  // negative or too large for a double, drawing or closing before any moveTo, a coordinate naming
  // an unknown guide, one point too many, or an unknown command.
  const std::string_view empties[] = {
      R"(<a:path><a:moveTo><a:pt x="1" y="1"/></a:moveTo></a:path>)",  // no extent, no size
      R"(<a:path w="0" h="1"><a:moveTo><a:pt x="1" y="1"/></a:moveTo></a:path>)",
      R"(<a:path w="-5" h="1"><a:moveTo><a:pt x="1" y="1"/></a:moveTo></a:path>)",
      R"(<a:path w="1e400" h="1"><a:moveTo><a:pt x="1" y="1"/></a:moveTo></a:path>)",
      R"(<a:path w="1" h="1"><a:lnTo><a:pt x="1" y="1"/></a:lnTo></a:path>)",
      R"(<a:path w="1" h="1"><a:close/></a:path>)",
      R"(<a:path w="1" h="1"><a:moveTo><a:pt x="g" y="1"/></a:moveTo></a:path>)",
      R"(<a:path w="1" h="1"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:cubicBezTo><a:pt x="0" y="0"/><a:pt x="0" y="0"/><a:pt x="0" y="0"/><a:pt x="0" y="0"/></a:cubicBezTo></a:path>)",
      R"(<a:path w="1" h="1"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:spiral/></a:path>)",
  };
  for (std::string_view list : empties) EXPECT_TRUE(paths(list).empty()) << list;
  auto flags = paths(R"(<a:path w="1" h="1" fill="none" stroke="0"><a:moveTo><a:pt x="0" y="0"/></a:moveTo></a:path>)"
                     R"(<a:path w="1" h="1" fill="norm" stroke="true"><a:moveTo><a:pt x="0" y="0"/></a:moveTo></a:path>)");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_TRUE(flags[0].no_fill && flags[0].no_stroke);
  // With the "or" inside, this fails if either flag is set, so it checks both.
  EXPECT_FALSE(flags[1].no_fill || flags[1].no_stroke);
}

// The move in front of each case counts as a command, so an accepted case gives 2 and 0 is free to
// mean that the result was dropped.
TEST(ReadGeometry, EachCommandTakesExactlyItsPoints) {
  const std::string move = R"(<a:moveTo><a:pt x="0" y="0"/></a:moveTo>)";
  struct Case {
    std::string commands;  // after a first move
    size_t expected;       // commands read; 0 when the whole result is dropped
  };
  // Element names match by their local part and attributes by their full name, so a prefixed lnTo
  // is read while "a:x" is passed over. Both are case-sensitive. Text between points is ignored,
  // but a surplus child element refuses the command, even in close and arcTo, which take no
  // points.
  const Case cases[] = {
      {R"(<a:lnTo><a:pt x="1" y="1"/></a:lnTo>)", 2},
      {R"(<lnTo><pt x="1" y="1"/></lnTo>)", 2},  // unprefixed names read the same
      {R"(<b:lnTo><c:pt x="1" y="1"/></b:lnTo>)", 2},
      {R"(<ab:lnTo><a:pt x="1" y="1"/></ab:lnTo>)", 2},
      {R"(<a:x:lnTo><a:pt x="1" y="1"/></a:x:lnTo>)", 2},  // the name after the last ':' counts
      {R"(<a:lnTo:x><a:pt x="1" y="1"/></a:lnTo:x>)", 0},
      {R"(<a:lnTo><a:pt x="1" y="1"/>text</a:lnTo>)", 2},
      {R"(<a:lnTo/>)", 0},
      {R"(<a:lnTo><a:pt x="1" y="1"/><a:pt x="1" y="1"/></a:lnTo>)", 0},
      {R"(<a:lnTo><a:pt x="1" y="1"/><a:other/></a:lnTo>)", 0},
      {R"(<a:lnTo><a:pt x="1"/></a:lnTo>)", 0},
      {R"(<a:lnTo><a:pt x="1" y="1" a:x="5"/></a:lnTo>)", 2},
      {R"(<a:lnTo><a:pt X="1" y="1"/></a:lnTo>)", 0},
      {R"(<a:lnto><a:pt x="1" y="1"/></a:lnto>)", 0},
      {R"(<a:quadBezTo><a:pt x="1" y="1"/><a:pt x="2" y="2"/></a:quadBezTo>)", 2},
      {R"(<a:quadBezTo><a:pt x="1" y="1"/></a:quadBezTo>)", 0},
      {R"(<a:cubicBezTo><a:pt x="1" y="1"/><a:pt x="2" y="2"/><a:pt x="3" y="3"/></a:cubicBezTo>)", 2},
      {R"(<a:cubicBezTo><a:pt x="1" y="1"/><a:pt x="2" y="2"/></a:cubicBezTo>)", 0},
      {R"(<a:close/>)", 2},
      {R"(<a:close><a:pt x="1" y="1"/></a:close>)", 0},
      {R"(<a:arcTo wR="1" hR="1" stAng="0" swAng="0"><a:pt x="1" y="1"/></a:arcTo>)", 0},
      {R"(<a:moveTo><a:pt x="1" y="1"/></a:moveTo><a:moveTo/>)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    auto read = paths("<a:path w=\"4\" h=\"4\">" + move + c.commands + "</a:path>");
    if (c.expected == 0) {
      EXPECT_TRUE(read.empty());
      continue;
    }
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].commands.size(), c.expected);
  }
  auto cubic = paths(R"(<a:path w="4" h="2"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:cubicBezTo>)"
                     R"(<a:pt x="1" y="1"/><a:pt x="2" y="-2"/><a:pt x="-4" y="2"/></a:cubicBezTo></a:path>)");
  ASSERT_EQ(cubic.size(), 1u);
  // In an extent of 4 by 2 the points become (1/4, 1/2), (2/4, -2/2) and (-4/4, 2/2). Coordinates
  // outside the extent are kept, not clamped.
  EXPECT_EQ(cubic[0].commands[1], (GeometryPathCommand{drawingml::PathCubic{0.25, 0.5, 0.5, -1, -1, 1}}));
}

// The pen starts at (100, 50) with radius 50 and start angle 0, which puts the centre at (50, 50).
// Angles are in 60000ths of a degree, so 5400000 is 90 degrees and 21600000 a full turn.
TEST(ReadGeometry, ArcsBecomeCubicSegments) {
  auto arc = [](std::string_view sweep) {
    return paths(R"(<a:path w="100" h="100"><a:moveTo><a:pt x="100" y="50"/></a:moveTo><a:arcTo wR="50" hR="50" stAng="0" swAng=")" +
                 std::string(sweep) + R"("/><a:lnTo><a:pt x="0" y="0"/></a:lnTo></a:path>)");
  };
  auto quarter = arc("5400000");
  ASSERT_EQ(quarter.size(), 1u);
  ASSERT_EQ(quarter[0].commands.size(), 3u);
  const auto& cubic = std::get<drawingml::PathCubic>(quarter[0].commands[1].value);
  EXPECT_NEAR(cubic.x, 0.5, 1e-12);  // a quarter turn clockwise: down to the bottom
  EXPECT_NEAR(cubic.y, 1.0, 1e-12);
  // The curve leaves the rightmost point straight down, so its first control point keeps x = 100 /
  // 100.
  EXPECT_NEAR(cubic.cp1x, 1.0, 1e-12);
  EXPECT_EQ(arc("21600000")[0].commands.size(), 6u);  // move, four segments, line
  // A zero sweep adds no segment and is no error: the move and the line remain.
  EXPECT_EQ(arc("0")[0].commands.size(), 2u);
  EXPECT_TRUE(arc("abc").empty());
}

}  // namespace
}  // namespace vmq::pptx::read

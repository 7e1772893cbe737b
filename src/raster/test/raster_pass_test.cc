/*
 * Tests the raster pass from its small parts up to whole slides. Canvas size, colour, gradient,
 * stroke and placement functions are called directly and their numbers compared. The slide tests
 * build a display list, draw it through render or rasterize_slide, and look at decoded pixels, the
 * error, or the PNG bytes. Error texts are compared in full, so rewording a message breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "raster/core/color.h"
#include "raster/core/geometry.h"
#include "raster/paint/raster_paint.h"
#include "raster/pass/rasterize_slide.h"
#include "raster/primitive/paint_primitive.h"
#include "raster/test/raster_test_support.h"

namespace vmq::raster {
namespace {

using testing::Deck;
using testing::render;
using testing::shape;

// Two limits apply to the scaled size: 16384 per side and 16777216 pixels in total. 16384 x 1024
// hits both exactly and passes; one more row fails on area. 20000 x 10000 breaks both, and the
// side limit is the one reported.
TEST(RasterPass, CanvasSizeLimits) {
  struct Case {
    float w, h, scale;
    const char* error;  // null: passes
  } cases[] = {
      {16384, 1024, 1, nullptr},
      {16384, 1025, 1, "slide is 16384x1025px, past the 16777216px limit"},
      {10000, 5000, 2, "slide is 20000x10000px, past the 16384px limit"},
      {1280, 720, 13, "slide is 16640x9360px, past the 16384px limit"},
      {1, 1, 0.001f, nullptr},
      {960, 540, 0, "render scale must be finite and positive"},
      {960, 540, -1, "render scale must be finite and positive"},
      {960, 540, std::numeric_limits<float>::infinity(), "render scale must be finite and positive"},
      {960, 540, std::nanf(""), "render scale must be finite and positive"},
      {0, 540, 1, "slide width must be finite and positive"},
      {960, -5, 1, "slide height must be finite and positive"},
  };
  for (const auto& c : cases) {
    auto size = canvas_size(c.w, c.h, c.scale);
    if (c.error) {
      ASSERT_FALSE(size.ok()) << c.w << "x" << c.h;
      EXPECT_EQ(size.error().text, c.error);
    } else {
      EXPECT_TRUE(size.ok()) << c.w << "x" << c.h;
    }
  }
  // A side of 0.001 px still gives a canvas one pixel wide, not zero.
  auto tiny = canvas_size(1, 1, 0.001f);
  EXPECT_EQ(tiny->first, 1u);
  auto hd = canvas_size(960, 540, 2);
  EXPECT_EQ(*hd, (std::pair<uint32_t, uint32_t>{1920, 1080}));
}

// Short hex digits are doubled, so #0f0 is pure green, and a fourth byte is alpha: 0x80 gives 128
// / 255. The word "transparent" matches in any letter case, but surrounding space is not trimmed
// and other colour names are refused.
TEST(RasterPass, ColorTexts) {
  struct Case {
    const char* text;
    bool ok;
    RgbaColor color;
  } cases[] = {
      {"#0f0", true, {0, 1, 0, 1}},
      {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
      {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
      {"TRANSPARENT", true, {0, 0, 0, 0}},
      {"Transparent", true, {0, 0, 0, 0}},
      {" transparent", false, {}},
      {"#12", false, {}},
      {"#zz", false, {}},
      {"", false, {}},
      {"#12345", false, {}},
      {"red", false, {}},
  };
  for (const auto& c : cases) {
    auto color = parse_paint_color(c.text);
    EXPECT_EQ(color.ok(), c.ok) << c.text;
    if (c.ok && color.ok()) {
      EXPECT_EQ(*color, c.color) << c.text;
    } else if (!color.ok()) {
      // The message repeats the input unchanged, even when it is empty.
      EXPECT_EQ(color.error().text, std::string("bad color: ") + c.text);
    }
  }
  // Negative sizes are refused, while a zero width is a valid, empty rectangle.
  auto rect = rect_from_size(-1, 5);
  ASSERT_FALSE(rect.ok());
  EXPECT_EQ(rect.error().text, "invalid rectangle 0,0 -1x5");
  EXPECT_TRUE(rect_from_size(0, 5).ok());
}

TEST(RasterPaint, GradientStopsAndGeometry) {
  display::GradientPaint g;
  // The stops are listed out of order on purpose; the shader must hand them back sorted by
  // position, each with its own colour.
  g.stops = {{1.0f, "#0000ff"}, {0.0f, "#ff0000"}, {0.5f, "#00ff00"}};
  g.angleDeg = 0;
  auto paint = build_paint_shader(display::Paint{g}, 0, 0, 100, 100);
  ASSERT_TRUE(paint.ok());
  ASSERT_EQ(paint->stops.size(), 3u);
  EXPECT_EQ(paint->stops[0].position, 0.0f);
  EXPECT_EQ(paint->stops[1].position, 0.5f);
  EXPECT_EQ(paint->stops[2].position, 1.0f);
  EXPECT_EQ(paint->stops[0].color.r, 1.0f);
  ASSERT_TRUE(paint->gradient);
  // At angle 0 the line runs left to right through the centre and is as long as the box diagonal.
  // For 100 x 100 half of that is 70.71, so x goes from 50 - 70.71 to 50 + 70.71.
  EXPECT_NEAR(paint->gradient->x0, -20.71f, 0.01f);
  EXPECT_NEAR(paint->gradient->y0, 50.0f, 0.01f);
  EXPECT_NEAR(paint->gradient->x1, 120.71f, 0.01f);
  EXPECT_NEAR(paint->gradient->y1, 50.0f, 0.01f);

  g.gradientType = display::GradientType::rectangular;
  auto radial = build_paint_shader(display::Paint{g}, 0, 0, 200, 100);
  ASSERT_TRUE(radial.ok());
  // The radius is half the diagonal, sqrt(200² + 100²) / 2 = 111.8, so the circle reaches the
  // corners.
  EXPECT_NEAR(radial->gradient->radius, 111.8f, 0.01f);
  EXPECT_EQ(radial->gradient->cx, 100.0f);

  display::GradientPaint none;
  EXPECT_EQ(build_paint_shader(display::Paint{none}, 0, 0, 1, 1).error().text, "gradient has no stops");
  display::GradientPaint bad;
  // One unreadable stop fails the whole paint, even though the first is valid.
  bad.stops = {{0, "#000000"}, {1, "#12"}};
  EXPECT_EQ(build_paint_shader(display::Paint{bad}, 0, 0, 1, 1).error().text, "bad color: #12");
}

// Width 4 gives dashes of 8 on and 4 off, twice and once the width, but width 1 gives 3 and 2, so
// thin pens get longer dashes than that ratio. Join names are case-sensitive: "Round" falls back
// to miter.
TEST(RasterPaint, StrokeSettings) {
  struct Case {
    float width;
    bool dashed;
    const char* join;
    bool drawn;
    float on, off;
    cairo_line_join_t expected_join;
  } cases[] = {
      {1, true, nullptr, true, 3, 2, CAIRO_LINE_JOIN_MITER},
      {4, true, "round", true, 8, 4, CAIRO_LINE_JOIN_ROUND},
      {2, false, "Round", true, 0, 0, CAIRO_LINE_JOIN_MITER},
      {2, false, "bevel", true, 0, 0, CAIRO_LINE_JOIN_BEVEL},
      {0, false, nullptr, false, 0, 0, CAIRO_LINE_JOIN_MITER},
      {std::nanf(""), false, nullptr, false, 0, 0, CAIRO_LINE_JOIN_MITER},
  };
  for (const auto& c : cases) {
    display::PrimitiveStroke stroke;
    stroke.color = "#000000";
    stroke.width = c.width;
    stroke.dashed = c.dashed;
    if (c.join) stroke.join = c.join;
    // The result has two layers: an error if the stroke cannot be prepared, and an empty optional
    // if there is nothing to draw. Zero and NaN widths are the second case, not errors.
    auto prepared = prepare_stroke(stroke, 0, 0, 10, 10);
    ASSERT_TRUE(prepared.ok());
    ASSERT_EQ(prepared->has_value(), c.drawn) << c.width;
    if (!c.drawn) continue;
    const auto& style = (*prepared)->style;
    EXPECT_EQ(style.join, c.expected_join);
    EXPECT_EQ(style.dash.has_value(), c.dashed);
    if (style.dash) {
      EXPECT_EQ(style.dash->first, c.on);
      EXPECT_EQ(style.dash->second, c.off);
    }
  }
  // The width decides before the colour is read.
  display::PrimitiveStroke zero;
  // "#12" does not parse, so success here shows that the colour was never looked at.
  zero.color = "#12";
  EXPECT_TRUE(prepare_stroke(zero, 0, 0, 1, 1).ok());
}

TEST(RasterPass, BackgroundsAndFills) {
  Deck deck;
  display::DisplayList list;
  list.width = 20;
  list.height = 10;
  // The shape covers the left half only, so x = 5 samples the fill and x = 15 the background.
  list.primitives.push_back(shape(0, 0, 10, 10, "#ff8000"));
  auto out = render(deck, list);
  ASSERT_EQ(out.width, 20u);
  EXPECT_EQ(std::vector<uint8_t>(out.at(5, 5), out.at(5, 5) + 4), (std::vector<uint8_t>{255, 128, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(out.at(15, 5), out.at(15, 5) + 4), (std::vector<uint8_t>{255, 255, 255, 255}));

  auto clear = render(deck, list, 1, {RasterBackground::Kind::Transparent, {}});
  EXPECT_EQ(clear.at(15, 5)[3], 0);

  // The slide's own background is painted over the transparent canvas. Blue reads back near 255,
  // not 128, because the PNG holds straight alpha; the tolerance of 1 allows for rounding.
  list.background = display::Paint{display::SolidPaint{"#0000ff80"}};
  auto translucent = render(deck, list, 1, {RasterBackground::Kind::Transparent, {}});
  EXPECT_NEAR(translucent.at(15, 5)[3], 128, 1);
  EXPECT_NEAR(translucent.at(15, 5)[2], 255, 1);

  RasterResources resources = deck.resources();
  // Called directly because render treats an error as a test failure. The list has its own
  // background here, yet the bad colour in the option is still reported.
  auto bad = rasterize_slide(list, {RasterBackground::Kind::Color, "#zz"}, 1, kShadowPixelCap, resources, deck.glyphs,
                             deck.pictures);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text, "bad color: #zz");
}

// The box centre is (100, 50). A clockwise quarter turn with y pointing down maps an offset (dx,
// dy) to (-dy, dx), so corner (0, 0), at offset (-100, -50), goes to (50, -100) from the centre,
// which is (150, -50).
TEST(RasterPass, RotationTurnsAboutTheBoxCentre) {
  display::Primitive p = shape(0, 0, 200, 100, "#000000");
  p.transform.rotationDeg = 90;
  Transform m = place_primitive(p, Transform{});
  double x, y;
  m.apply(0, 0, x, y);  // the top-left corner lands at the top-right of the turned box
  EXPECT_NEAR(x, 150, 1e-3);
  EXPECT_NEAR(y, -50, 1e-3);
  m.apply(200, 100, x, y);
  EXPECT_NEAR(x, 50, 1e-3);
  EXPECT_NEAR(y, 150, 1e-3);

  // Mirroring both ways equals a half turn about the centre; either should send (30, 20) to (170,
  // 80).
  display::Primitive both = p;
  both.transform = {0, true, true};
  display::Primitive half = p;
  half.transform = {180, false, false};
  Transform a = place_primitive(both, Transform{}), b = place_primitive(half, Transform{});
  a.apply(30, 20, x, y);
  double x2, y2;
  b.apply(30, 20, x2, y2);
  EXPECT_NEAR(x, x2, 1e-3);
  EXPECT_NEAR(y, y2, 1e-3);
}

// Cairo's 24.8 fixed-point coordinates end near 8.4 million, well below the values used here.
TEST(RasterPass, HugeBoxesStayOffTheCanvas) {
  // A box far past Cairo's fixed-point range must not wrap onto the canvas.
  Deck deck;
  display::DisplayList list;
  list.width = 10;
  list.height = 10;
  list.primitives.push_back(shape(3.0e7f, 3.0e7f, 1.0e7f, 1.0e7f, "#ff0000"));
  // Spans x from -5.0e7 to -1.0e7, level with canvas rows 2 and 3, so a wrapped right edge would
  // show as red there.
  list.primitives.push_back(shape(-5.0e7f, 2, 4.0e7f, 2, "#ff0000"));
  auto pen = shape(3.0e7f, 3.0e7f, 10, 10, std::nullopt);
  // Half the pen width is 5.0e6, so the stroke's nearest edge is still at about 2.5e7, far from
  // the canvas.
  pen.shape()->stroke = display::PrimitiveStroke{"#ff0000", 1.0e7f, false, {}, {}, {}, {}};
  list.primitives.push_back(pen);
  auto out = render(deck, list);
  // Green tells the two apart: it is 255 in the white background and 0 in red.
  for (uint32_t y = 0; y < 10; ++y)
    for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(out.at(x, y)[1], 255) << x << "," << y;
}

TEST(RasterPass, ErrorsEndThePass) {
  Deck deck;
  display::DisplayList list;
  list.width = 10;
  list.height = 10;
  list.primitives.push_back(shape(0, 0, 5, 5, "#00ff00"));
  // The first shape is drawable, so this checks that a later failure returns an error instead of a
  // partly drawn slide.
  list.primitives.push_back(shape(0, 0, 5, 5, "#12"));
  RasterResources resources = deck.resources();
  auto out = rasterize_slide(list, {}, 1, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().text, "bad color: #12");
  EXPECT_EQ(out.error().kind, RasterErrorKind::Failure);
}

TEST(RasterPass, SameListSameBytes) {
  Deck deck;
  display::DisplayList list;
  list.width = 64;
  list.height = 48;
  // Fractional positions, rotation, a dashed stroke, a shadow and a scale of 1.5 bring in
  // antialiasing and blur, where unstable output would be likeliest to show.
  list.primitives.push_back(shape(3.3f, 4.7f, 40, 30, "#3366cc"));
  auto& s = *list.primitives.back().shape();
  s.stroke = display::PrimitiveStroke{"#000000", 2.5f, true, {}, std::string("round"), {}, {}};
  s.shadow = display::PrimitiveShadow{"#00000080", {}, 6, 3, 3, 1, 1};
  list.primitives.back().transform.rotationDeg = 17;
  RasterResources resources = deck.resources();
  // Both runs share one resources object, so anything the first leaves in it must not alter the
  // second's bytes.
  auto a = rasterize_slide(list, {}, 1.5f, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  auto b = rasterize_slide(list, {}, 1.5f, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(a->png, b->png);
}

}  // namespace
}  // namespace vmq::raster

/*
 * Checks shadows, clip masks and path fills on small surfaces against pixels, regions and counters
 * worked out by hand. Tests that paint build a Pass, which joins a white canvas, an empty deck and
 * a paint context, then call the painting functions and read the outcome through red() or the
 * context's counters. Counters and pixels carry over between paints on one Pass, so their order
 * within a test matters. A paint call returns an empty status on success, hence ASSERT_FALSE.
 */
#include <gtest/gtest.h>

#include <vector>

#include "raster/draw/draw_ops.h"
#include "raster/path/paint_path.h"
#include "raster/path/shadow.h"
#include "raster/test/raster_test_support.h"

namespace vmq::raster {
namespace {

using testing::Deck;
using testing::shape;

// A context over a fresh white canvas of w × h.
struct Pass {
  // Declared before resources, which is filled from it and keeps pointers to its fonts and media:
  // members are built in declaration order.
  Deck deck;
  Canvas canvas;
  RasterResources resources;
  PaintContext ctx;
  Pass(int w, int h, uint64_t cap = kShadowPixelCap) : canvas(w, h), resources(deck.resources()) {
    canvas.fill({1, 1, 1, 1});
    // The context points back into this object, so a Pass has to stay where it was built and must
    // not be copied or moved.
    ctx.target = &canvas;
    ctx.resources = &resources;
    ctx.glyph_cache = &deck.glyphs;
    ctx.picture_store = &deck.pictures;
    ctx.shadow_pixel_cap = cap;
  }
  // One channel is enough because the tests that read it paint black on white: 0 is painted, 255
  // is untouched.
  uint8_t red(int x, int y) {
    uint8_t px[4];
    canvas.pixel_rgba(x, y, px);
    return px[0];
  }
};

TEST(Shadow, ScaleAboutTheOriginKeepsAnAnchoredCorner) {
  // Scene building folds (1 − scale) × anchor into dx, dy: with the anchor at
  // the shape's top-left (100, 100) and scale 0.5, the shadow's top-left stays.
  Pass pass(400, 300);
  // No blur, and x maps to 0.5x + 50: the left edge 100 stays at 100, the right edge 300 goes to
  // 200, and the bottom edge 200 goes to 150.
  display::PrimitiveShadow shadow{"#000000", {}, 0, 50, 50, 0.5f, 0.5f};
  RasterPath path = rectangle_path(100, 100, 200, 100);
  auto shapes = collect_shadow_shapes({}, 100, 100, 200, 100, path, nullptr);
  ShadowFillDrawer drawer = [](cairo_surface_t* canvas, const ShadowShape& s, const Transform& ds) {
    return fill_path(canvas, s.path, solid_paint({0, 0, 0, 1}), ds, nullptr);
  };
  ASSERT_FALSE(paint_shadow(pass.ctx, shadow, shapes, drawer, 100, 100, 200, 100, Transform{}, nullptr));
  EXPECT_EQ(pass.red(101, 101), 0);    // shadow just inside the shape's corner
  EXPECT_EQ(pass.red(99, 99), 255);    // nothing outside it
  EXPECT_EQ(pass.red(198, 148), 0);    // the shadow is half the size ...
  EXPECT_EQ(pass.red(202, 152), 255);  // ... and ends there
}

TEST(Shadow, BudgetCountsShadowCanvasPixels) {
  // Blur 1 at scale 1: radius 0, pad 1, so a 98 × 98 shape casts 100 × 100.
  Pass pass(200, 200, 19999);
  display::ShapeContent content = *shape(0, 0, 98, 98, "#ff0000").shape();
  content.shadow = display::PrimitiveShadow{"#000000", {}, 1, 0, 0, 1, 1};
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 50, 50, 98, 98, content, Transform{}, nullptr));
  EXPECT_EQ(pass.ctx.shadow_pixels_used, 10000u);
  // A second shadow of the same size would bring the total to 20000, one pixel over the cap of
  // 19999.
  auto second = paint_path_primitive(pass.ctx, 50, 50, 98, 98, content, Transform{}, nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "shadows cover more than 19999px on one slide");
}

TEST(Shadow, TransparentShadowsCostNothingAndBadColoursFail) {
  Pass pass(100, 100);
  display::ShapeContent clear = *shape(0, 0, 50, 50, "#ff0000").shape();
  clear.shadow = display::PrimitiveShadow{"#00000000", {}, 4, 2, 2, 1, 1};
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 0, 0, 50, 50, clear, Transform{}, nullptr));
  EXPECT_EQ(pass.ctx.shadow_pixels_used, 0u);

  // With no fill and no outline nothing could cast a shadow, yet the malformed colour is still
  // reported: it is checked even when there is nothing to draw.
  display::ShapeContent bare = *shape(0, 0, 50, 50, std::nullopt).shape();
  bare.shadow = display::PrimitiveShadow{"#12", {}, 4, 2, 2, 1, 1};
  auto bad = paint_path_primitive(pass.ctx, 0, 0, 50, 50, bare, Transform{}, nullptr);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->text, "bad color: #12");

  // Neither fill nor outline and no shadow paths: no shadow at all.
  bare.shadow->color = "#000000";
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 0, 0, 50, 50, bare, Transform{}, nullptr));
  EXPECT_EQ(pass.ctx.shadow_pixels_used, 0u);
}

TEST(Shadow, TintKeepsCoverageTimesAlpha) {
  // One opaque and one half-covered pixel, tinted with 50 % orange.
  uint32_t px[2] = {0xff123456u, 0x80102030u};
  // Only the source alpha survives: 255 × 0.5 rounds to 128, and 0x80 × 0.5 gives 64. Colours are
  // premultiplied by the new alpha, so green 0.5 becomes 64 in the first pixel.
  tint_shadow_pixels(reinterpret_cast<uint8_t*>(px), 2, 1, 8, {1, 0.5f, 0, 0.5f});
  EXPECT_EQ(px[0] >> 24, 128u);
  EXPECT_EQ((px[0] >> 16) & 0xff, 128u);  // R premultiplied by 128
  EXPECT_EQ((px[0] >> 8) & 0xff, 64u);
  EXPECT_EQ(px[1] >> 24, 64u);
  uint32_t opaque = 0xff000000u;
  tint_shadow_pixels(reinterpret_cast<uint8_t*>(&opaque), 1, 1, 4, {1, 0.5f, 0, 1});
  EXPECT_EQ(opaque, 0xffff8000u);
}

TEST(ClipMask, CacheReusesEqualClipsOnly) {
  Pass pass(100, 100);
  display::ShapeContent content = *shape(0, 0, 1, 1, "#ff0000").shape();
  content.clip = testing::unit_rect_path();
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 10, 10, 20, 20, content, Transform{}, nullptr));
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 10, 10, 20, 20, content, Transform{}, nullptr));
  EXPECT_EQ(pass.ctx.clip_masks_built, 1u);
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 11, 10, 20, 20, content, Transform{}, nullptr));
  EXPECT_EQ(pass.ctx.clip_masks_built, 2u);

  // A clip wholly right of the canvas: nothing drawn, no error.
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 500, 10, 20, 20, content, Transform{}, nullptr));
  // Success has two forms: a NaN width gives no mask at all, while the zero width below does give
  // one. A caller has to check the result and then the optional inside it.
  auto none = build_rect_clip_mask(100, 100, nullptr, 0, 0, std::nanf(""), 10, Transform{});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  auto empty = build_rect_clip_mask(100, 100, nullptr, 10, 10, 0, 10, Transform{});
  ASSERT_TRUE(empty.ok());
  ASSERT_TRUE(empty->has_value());
}

TEST(ClipMask, ProductOfMasksRounds) {
  SurfacePtr a = make_surface(CAIRO_FORMAT_A8, 3, 1), b = make_surface(CAIRO_FORMAT_A8, 3, 1);
  uint8_t* pa = cairo_image_surface_get_data(a.get());
  uint8_t* pb = cairo_image_surface_get_data(b.get());
  const uint8_t x[3] = {255, 128, 200}, y[3] = {128, 128, 0};
  for (int i = 0; i < 3; ++i) {
    pa[i] = x[i];
    pb[i] = y[i];
  }
  cairo_surface_mark_dirty(a.get());
  cairo_surface_mark_dirty(b.get());
  // The product goes into the first mask: 255 × 128 / 255 = 128, 128 × 128 / 255 = 64.25, rounded
  // to 64, and 200 × 0 = 0.
  multiply_masks(a.get(), b.get());
  EXPECT_EQ(pa[0], 128);
  EXPECT_EQ(pa[1], 64);
  EXPECT_EQ(pa[2], 0);
}

TEST(ClipMask, CoversOnlyTheRegionItCanShow) {
  // The box spans 10.5 to 40.5 across and 20.25 to 60.25 down. Rounding outwards and adding one
  // pixel gives the origin (9, 19); rounding inwards gives the full pixels 11 to 40 and 21 to 60,
  // ends excluded.
  auto built = build_rect_clip_mask(100, 100, nullptr, 10.5f, 20.25f, 30, 40, Transform{});
  ASSERT_TRUE(built.ok() && built->has_value());
  const ClipMask& mask = **built;
  // The box's pixels and one of margin, not the canvas.
  EXPECT_EQ(mask->origin_x(), 9);
  EXPECT_EQ(mask->origin_y(), 19);
  EXPECT_LE(mask->width(), 34);
  EXPECT_LE(mask->height(), 43);
  // Whole pixels inside the box are full, and known to be.
  const Canvas::FullBox& full = mask->full();
  EXPECT_EQ((std::vector<int>{full.x0, full.y0, full.x1, full.y1}), (std::vector<int>{11, 21, 40, 60}));
  cairo_surface_flush(mask->surface());
  for (int y = full.y0; y < full.y1; ++y) {
    for (int x = full.x0; x < full.x1; ++x) {
      const uint8_t* row = mask->data() + size_t(y - mask->origin_y()) * mask->stride();
      ASSERT_EQ(row[x - mask->origin_x()], 255) << x << "," << y;
    }
  }
  // The mask can be left out only if the drawn area lies wholly in the full box: 10.9 reaches into
  // the partly covered column 10, and 40.2 into column 40.
  EXPECT_FALSE(mask_needed(mask, 11, 21, 39.5, 59.5));
  EXPECT_TRUE(mask_needed(mask, 10.9, 21, 39.5, 59.5));
  EXPECT_TRUE(mask_needed(mask, 11, 21, 40.2, 59.5));
  EXPECT_FALSE(mask_needed(nullptr, 0, 0, 1000, 1000));

  // A turned box knows no full pixels.
  const Transform turned{0.8f, -0.6f, 0.6f, 0.8f, 20, 20};
  auto turned_mask = build_rect_clip_mask(100, 100, nullptr, 10, 10, 30, 30, turned);
  ASSERT_TRUE(turned_mask.ok() && turned_mask->has_value());
  EXPECT_TRUE(mask_needed(**turned_mask, 30, 30, 31, 31));
}

TEST(ClipMask, NestedMasksShowOnlyWhereBothDo) {
  for (bool apart : {false, true}) {
    Pass pass(100, 100);
    auto outer = build_rect_clip_mask(100, 100, nullptr, 0, 0, 50, 50, Transform{});
    ASSERT_TRUE(outer.ok() && outer->has_value());
    // The inner box runs from 40 to 65 and shares 40 to 50 with the outer one, or from 70 to 95
    // and misses it. In the second case (60, 60) lies in the gap and (80, 80) is the point inside
    // the inner box only.
    const float at = apart ? 70 : 40;
    auto inner = build_rect_clip_mask(100, 100, **outer, at, at, 25, 25, Transform{});
    ASSERT_TRUE(inner.ok() && inner->has_value());
    const ClipMask& mask = **inner;
    ASSERT_FALSE(fill_path(pass.canvas.surface(), rectangle_path(0, 0, 100, 100), solid_paint({0, 0, 0, 1}),
                           Transform{}, mask));
    EXPECT_EQ(pass.red(20, 20), 255);  // inside the outer box only
    EXPECT_EQ(pass.red(60, 60), 255);  // inside the inner box only
    EXPECT_EQ(pass.red(80, 80), 255);
    EXPECT_EQ(pass.red(45, 45), apart ? 255 : 0);  // inside both
    if (!apart) {
      EXPECT_EQ((std::vector<int>{mask->full().x0, mask->full().x1}), (std::vector<int>{40, 50}));
    } else {
      // Disjoint clips still give a mask, one without full pixels, not an absent one.
      EXPECT_FALSE(mask->full().x1 > mask->full().x0 && mask->full().y1 > mask->full().y0);
    }
  }
}

TEST(PathPainting, EvenOddFillsLeaveAHole) {
  Pass pass(100, 100);
  using drawingml::PathClose;
  using drawingml::PathLine;
  using drawingml::PathMove;
  display::ShapeContent content;
  // Both contours turn the same way, so the centre has winding number 2: even, hence a hole from
  // 25 to 75 under the even-odd rule, but non-zero, hence filled, in the second paint.
  content.path = {{PathMove{0, 0}},     {PathLine{1, 0}},     {PathLine{1, 1}},     {PathLine{0, 1}},
                  {PathClose{}},        {PathMove{0.25, 0.25}}, {PathLine{0.75, 0.25}}, {PathLine{0.75, 0.75}},
                  {PathLine{0.25, 0.75}}, {PathClose{}}};
  content.fill = display::Paint{display::SolidPaint{"#000000"}};
  content.evenOdd = true;
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 0, 0, 100, 100, content, Transform{}, nullptr));
  EXPECT_EQ(pass.red(50, 50), 255);
  EXPECT_EQ(pass.red(10, 10), 0);
  content.evenOdd = false;
  ASSERT_FALSE(paint_path_primitive(pass.ctx, 0, 0, 100, 100, content, Transform{}, nullptr));
  EXPECT_EQ(pass.red(50, 50), 0);
}

TEST(PathPainting, BoxPathRules) {
  using drawingml::PathClose;
  using drawingml::PathLine;
  using drawingml::PathMove;
  EXPECT_FALSE(build_box_path({}, 0, 0, 1, 1));
  EXPECT_FALSE(build_box_path({{PathMove{0.5, 0.5}}}, 0, 0, 10, 10));
  EXPECT_FALSE(build_box_path({{PathMove{0, 0}}, {PathLine{std::nan(""), 1}}}, 0, 0, 10, 10));
  // A segment after a close restarts where the closed contour began.
  auto p = build_box_path({{PathMove{0.5, 0}}, {PathLine{1, 1}}, {PathClose{}}, {PathLine{0, 1}}}, 0, 0, 10, 10);
  ASSERT_TRUE(p);
  // Five segments from four commands: a Move is inserted before the last line, at x = 0.5 × 10 =
  // 5.
  ASSERT_EQ(p->segments.size(), 5u);
  EXPECT_EQ(p->segments[3].verb, PathSegment::Verb::Move);
  EXPECT_EQ(p->segments[3].p[0], 5.0f);
  // A line before any move starts at (0, 0) of the coordinate space.
  auto q = build_box_path({{PathLine{1, 1}}}, 10, 10, 10, 10);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->segments[0].p[0], 0.0f);
}

}  // namespace
}  // namespace vmq::raster

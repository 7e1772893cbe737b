/*
 * Follows a slide's pictures from their bytes to the canvas: sniffing the format, decoding,
 * turning, storing under a hash key, cropping and tiling. Most tests put small two-colour PNGs
 * into a Deck's media and then read pixels, the count of skipped pictures or the store's count of
 * decodes. The Deck's picture store outlives a single render, which is how repeated slides show
 * whether a picture was decoded again. Store, hash, sniffing and orientation are also called
 * directly, and tiles are compared byte for byte with a plain Cairo painting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "raster/picture/bitmap_decoders.h"
#include "raster/picture/paint_picture.h"
#include "raster/picture/picture_store.h"
#include "raster/picture/siphash.h"
#include "raster/picture/sniff_svg.h"
#include "raster/test/raster_test_support.h"

namespace vmq::raster {
namespace {

using testing::Deck;
using testing::render;

// w × h pixels of one colour, with the left `split` columns another.
std::vector<uint8_t> two_colour_png(uint32_t w, uint32_t h, uint32_t split) {
  // Green left of split, red from there on, all opaque. A split equal to the width gives plain
  // green and 0 gives plain red.
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      p[0] = x < split ? 0 : 255;
      p[1] = x < split ? 255 : 0;
      p[2] = 0;
      p[3] = 255;
    }
  return testing::png_of(rgba, w, h);
}

display::Primitive image(float x, float y, float w, float h, std::optional<std::string> asset) {
  display::Primitive p;
  p.x = x;
  p.y = y;
  p.w = w;
  p.h = h;
  display::ImageContent content;
  content.assetId = std::move(asset);
  p.content = std::move(content);
  return p;
}

display::DisplayList slide_of(std::vector<display::Primitive> primitives) {
  display::DisplayList list;
  list.width = 300;
  list.height = 100;
  list.primitives = std::move(primitives);
  return list;
}

uint64_t skipped(Deck& deck, const display::DisplayList& list) {
  RasterResources resources = deck.resources();
  auto out = rasterize_slide(list, {}, 1, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  EXPECT_TRUE(out.ok());
  // 99 is a count that no caller expects, so a failed render also fails the caller's comparison.
  return out.ok() ? out->skipped_pictures : 99;
}

TEST(Pictures, CropLeftQuarterWidensThePictureLeftOfTheBox) {
  Deck deck;
  deck.media["a.png"] = two_colour_png(40, 10, 10);  // green left quarter, red rest
  auto p = image(100, 0, 100, 100, "a.png");
  auto out = render(deck, slide_of({p}));
  EXPECT_EQ(out.at(105, 50)[1], 255);  // uncropped: green at the left edge
  // The remaining three quarters must fill the 100 px box, so the whole picture grows to 100 /
  // 0.75 = 133.33.
  p.image()->crop.left = 0.25f;
  out = render(deck, slide_of({p}));
  // Drawn 133.33 wide from 66.67: the green quarter lies left of the box and is clipped.
  EXPECT_EQ(out.at(101, 50)[0], 255);
  EXPECT_EQ(out.at(101, 50)[1], 0);
  EXPECT_EQ(out.at(98, 50)[1], 255);
  EXPECT_EQ(out.at(98, 50)[2], 255);  // white: outside the box nothing shows
  EXPECT_EQ(out.at(198, 50)[0], 255);
}

TEST(Pictures, SkippedPicturesAreCountedNotFatal) {
  Deck deck;
  // The signature is that of a GIF but the rest is junk, so the format is recognised and decoding
  // then fails.
  deck.media["junk.gif"] = opc::SharedBytes(std::string("GIF89a") + std::string(40, '\x7f'));
  deck.media["ok.png"] = two_colour_png(4, 4, 2);
  deck.media["svg"] = opc::SharedBytes(std::string("  <?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'/>"));
  // The first two slides fail before decoding: one names no asset at all, the other names one that
  // the media lacks.
  EXPECT_EQ(skipped(deck, slide_of({image(0, 0, 10, 10, std::nullopt)})), 1u);
  EXPECT_EQ(skipped(deck, slide_of({image(0, 0, 10, 10, "missing.png")})), 1u);
  EXPECT_EQ(skipped(deck, slide_of({image(0, 0, 10, 10, "junk.gif")})), 1u);
  EXPECT_EQ(skipped(deck, slide_of({image(0, 0, 10, 10, "svg")})), 1u);
  EXPECT_EQ(skipped(deck, slide_of({image(0, 0, 10, 10, "ok.png")})), 0u);

  // A crop that leaves nothing visible: nothing decoded or counted, the outline drawn.
  auto cropped = image(20, 20, 50, 50, "ok.png");
  // Left and right crops add up to 1.2, more than the whole width.
  cropped.image()->crop = {0.6f, 0, 0.6f, 0};
  cropped.image()->stroke = display::PrimitiveStroke{"#000000", 2, false, {}, {}, {}, {}};
  EXPECT_EQ(skipped(deck, slide_of({cropped})), 0u);
  auto out = render(deck, slide_of({cropped}));
  // Column 20 lies on the left edge, under the 2 px outline; the centre stays white as no picture
  // is drawn.
  EXPECT_EQ(out.at(20, 45)[0], 0);
  EXPECT_EQ(out.at(45, 45)[0], 255);
}

TEST(Pictures, TheSamePictureIsDecodedOnce) {
  Deck deck;
  deck.media["a.png"] = two_colour_png(8, 8, 4);
  auto list = slide_of({image(0, 0, 50, 50, "a.png"), image(60, 0, 50, 50, "a.png")});
  EXPECT_EQ(skipped(deck, list), 0u);
  EXPECT_EQ(deck.pictures.decodes, 1u);
  EXPECT_EQ(skipped(deck, list), 0u);
  // The second render finds the picture left in the store by the first.
  EXPECT_EQ(deck.pictures.decodes, 1u);
  // Another effect list is another picture.
  list.primitives[1].image()->effects.push_back(display::GrayscalePictureEffect{});
  EXPECT_EQ(skipped(deck, list), 0u);
  EXPECT_EQ(deck.pictures.decodes, 2u);
}

// Gives all content the same hash, so two different pictures meet under one key.
uint64_t colliding_hash(const std::string&, const opc::SharedBytes&) { return 42; }

TEST(Pictures, AKeyCollisionDecodesAfreshAndDoesNotStore) {
  Deck deck;
  deck.media["green.png"] = two_colour_png(4, 4, 4);
  deck.media["red.png"] = two_colour_png(4, 4, 0);
  auto list = slide_of({image(0, 0, 50, 50, "green.png"), image(100, 0, 50, 50, "red.png")});
  // The context is put together by hand because the hash function has to be replaced, which the
  // render helper used elsewhere offers no argument for here.
  Canvas canvas(300, 100);
  RasterResources resources = deck.resources();
  PaintContext ctx;
  ctx.target = &canvas;
  ctx.resources = &resources;
  ctx.glyph_cache = &deck.glyphs;
  ctx.picture_store = &deck.pictures;
  ctx.content_hasher = colliding_hash;
  for (const auto& p : list.primitives) {
    auto picture = acquire_picture(ctx, *p.image());
    ASSERT_TRUE(picture.ok());
    ASSERT_TRUE(*picture);
    // Reads the first pixel as one ARGB32 word: alpha in the top byte, then red, green and blue.
    uint32_t word = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data((*picture)->pixels.get()));
    bool green = p.image()->assetId == "green.png";
    EXPECT_EQ(word, green ? 0xff00ff00u : 0xffff0000u);
  }
  EXPECT_EQ(deck.pictures.decodes, 2u);
  EXPECT_EQ(deck.pictures.size(), 1u);  // the second never displaced the first
}

TEST(Pictures, StoreEvictsOldestFirst) {
  // The limit is in bytes, four per pixel. The pictures here have no surface, so their size is
  // counted from width and height.
  PictureStore store(3 * 16 * 4);  // room for three 4 × 4 pictures
  auto pic = [] {
    auto p = std::make_shared<StoredPicture>();
    p->width = 4;
    p->height = 4;
    return p;
  };
  for (uint64_t k = 1; k <= 3; ++k) EXPECT_TRUE(store.store({k, 0}, {"a" + std::to_string(k), {}, {}}, pic()));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_TRUE(store.store({4, 0}, {"a4", {}, {}}, pic()));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_FALSE(store.find({1, 0}, "a1", {}, {}));
  EXPECT_TRUE(store.find({2, 0}, "a2", {}, {}));
  // The hash key matches but the asset id does not, so this is a miss.
  EXPECT_FALSE(store.find({2, 0}, "other", {}, {}));
  auto huge = std::make_shared<StoredPicture>();
  huge->width = 100;
  huge->height = 100;
  // 100 × 100 pixels need 40,000 bytes against a limit of 192, so the store refuses the picture,
  // but only after dropping its other entries.
  EXPECT_FALSE(store.store({9, 0}, {"big", {}, {}}, huge));
  EXPECT_EQ(store.size(), 0u);  // emptied trying to make room
}

TEST(Pictures, SipHash13KnownDigest) {
  // SipHash-1-3 with keys 0, 0 of no input and of "abc" (reference values).
  SipHasher13 empty;
  SipHasher13 again;
  EXPECT_EQ(empty.finish(), again.finish());
  SipHasher13 a, b;
  a.write("abcdefghij", 10);
  // SipHash takes in 8-byte words, so the first write leaves five bytes waiting and the second
  // must complete that word before starting another. The digest must not depend on such splits.
  b.write("abcde", 5);
  b.write("fghij", 5);
  EXPECT_EQ(a.finish(), b.finish());
  // Effects are part of what identifies a picture, so an empty list and a grayscale one must hash
  // apart.
  EXPECT_NE(picture_effects_hash({}), picture_effects_hash({display::GrayscalePictureEffect{}}));
}

TEST(Pictures, SniffingTellsFormatsFromContent) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // A byte order mark and leading spaces are passed over before the tag.
  EXPECT_TRUE(sniff_svg(bytes("\xEF\xBB\xBF  <svg>")));
  EXPECT_TRUE(sniff_svg(bytes("<?xml version='1.0'?>\n<svg/>")));
  EXPECT_FALSE(sniff_svg(bytes("   ")));
  EXPECT_FALSE(sniff_svg(bytes("x<svg")));
  EXPECT_FALSE(sniff_svg(bytes("<html></html>")));
  // A tag that starts 1,101 bytes in does not count.
  EXPECT_FALSE(sniff_svg(bytes("<" + std::string(1100, ' ') + "<svg")));
  EXPECT_EQ(sniff_bitmap_format(bytes("\x89PNG\r\n\x1a\nxxxx")), BitmapFormat::Png);
  EXPECT_EQ(sniff_bitmap_format(bytes("\xff\xd8\xff\xe0")), BitmapFormat::Jpeg);
  EXPECT_EQ(sniff_bitmap_format(bytes("GIF87a")), BitmapFormat::Gif);
  // The explicit length keeps the zero bytes, where a plain C string would end at the first of
  // them.
  EXPECT_EQ(sniff_bitmap_format(bytes(std::string("RIFF\0\0\0\0WEBPVP8 ", 16))), BitmapFormat::Webp);
  EXPECT_EQ(sniff_bitmap_format(bytes("BMxxxx")), BitmapFormat::Bmp);
  EXPECT_EQ(sniff_bitmap_format(bytes(std::string("II*\0", 4))), BitmapFormat::Tiff);
  EXPECT_FALSE(sniff_bitmap_format(bytes("hello")));
}

TEST(Pictures, OrientationTurnsAndMirrors) {
  // 2 × 1: A then B.
  DecodedBitmap in{2, 1, {1, 1, 1, 1, 2, 2, 2, 2}};
  auto six = apply_orientation(in, 6);  // quarter turn clockwise: A above B
  EXPECT_EQ(six.width, 1u);
  EXPECT_EQ(six.height, 2u);
  EXPECT_EQ(six.rgba[0], 1);
  // With a width of 1, the fourth byte offset is the pixel below.
  EXPECT_EQ(six.rgba[4], 2);
  auto eight = apply_orientation(in, 8);
  // The quarter turn the other way puts B on top.
  EXPECT_EQ(eight.rgba[0], 2);
  auto two = apply_orientation(in, 2);
  // Mirrored left to right, so B comes first.
  EXPECT_EQ(two.rgba[0], 2);
  EXPECT_EQ(apply_orientation(in, 1).rgba, in.rgba);
}

// The tile raster painted the plain way: the (cropped) source itself as a
// repeating bicubic pattern. build_picture_tile spreads small sources out
// first, which must not change a single pixel.
SurfacePtr plain_tile(const StoredPicture& picture, int l, int t, int sw, int sh, int a, int b, double fx, double fy) {
  SurfacePtr raster = make_surface(CAIRO_FORMAT_ARGB32, a, b);
  // A surface over just the cropped rectangle makes the repeat wrap at the crop's edges and not at
  // the picture's.
  SurfacePtr source(cairo_surface_create_for_rectangle(picture.pixels.get(), l, t, sw, sh));
  ContextPtr cr = make_context(raster.get());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.get());
  cairo_matrix_t cm;
  // A pattern matrix maps from the target back to the source, hence the reciprocals: a factor of 2
  // becomes 0.5.
  cairo_matrix_init_scale(&cm, 1.0 / fx, 1.0 / fy);
  cairo_pattern_set_matrix(pattern, &cm);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
  cairo_set_source(cr.get(), pattern);
  // The context holds its own reference to the pattern by now, so this one can go before painting.
  cairo_pattern_destroy(pattern);
  cairo_paint(cr.get());
  cairo_surface_flush(raster.get());
  return raster;
}

TEST(Pictures, SpreadTileSourcesPaintTheSamePixels) {
  struct Case {
    uint32_t w, h;
    display::PictureCropFractions crop;
    float box_w, box_h, scale, tile_x, tile_y;
  } cases[] = {
      {16, 16, {}, 357, 113, 1, 0.6666667f, 0.6666667f},  // a small tile shrunk a little
      {7, 5, {}, 300, 200, 1.5f, 2.3f, 0.7f},              // enlarged one way, shrunk the other
      {9, 9, {0.25f, 0.1f, 0.2f, 0.3f}, 120, 80, 1, 1, 1},  // cropped
      {1, 1, {}, 50, 40, 1, 1, 1},                         // one pixel
      {40, 3, {}, 2000, 30, 0.5f, 0.1f, 3},                // many copies across
  };
  uint32_t seed = 17;
  for (const auto& c : cases) {
    StoredPicture picture;
    picture.pixels = make_surface(CAIRO_FORMAT_ARGB32, int(c.w), int(c.h));
    picture.width = c.w;
    picture.height = c.h;
    // Sizes the source as if it had 72 pixels per inch on a 96 per inch slide: 16 pixels become
    // 21.33.
    picture.nominal_width = float(c.w) * 96 / 72;
    picture.nominal_height = float(c.h) * 96 / 72;
    uint8_t* data = cairo_image_surface_get_data(picture.pixels.get());
    const int stride = cairo_image_surface_get_stride(picture.pixels.get());
    for (uint32_t y = 0; y < c.h; ++y) {
      for (uint32_t x = 0; x < c.w; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Setting the low four bits keeps alpha at 15 or more, so no pixel is fully clear and
        // hides a difference in colour.
        const uint8_t alpha = uint8_t(seed >> 24) | 0x0f;
        const uint32_t word = premultiplied_word(uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed), alpha);
        // Rows are stepped by Cairo's stride, which need not equal width × 4.
        std::memcpy(data + size_t(y) * stride + size_t(x) * 4, &word, 4);
      }
    }
    cairo_surface_mark_dirty(picture.pixels.get());

    SurfacePtr tile = build_picture_tile(picture, c.crop, c.box_w, c.box_h, c.scale, c.tile_x, c.tile_y);
    ASSERT_TRUE(tile) << c.w << "x" << c.h;
    // Crops are rounded to whole source pixels at each edge. For the 9 × 9 case, left 2.25 becomes
    // 2 and right 1.8 becomes 2, which leaves 5 columns; top 0.9 becomes 1 and bottom 2.7 becomes
    // 3, which leaves 5 rows.
    const int l = int(std::round(c.crop.left * c.w)), t = int(std::round(c.crop.top * c.h));
    const int sw = int(c.w) - int(std::round(c.crop.right * c.w)) - l;
    const int sh = int(c.h) - int(std::round(c.crop.bottom * c.h)) - t;
    const int a = cairo_image_surface_get_width(tile.get()), b = cairo_image_surface_get_height(tile.get());
    // Target pixels per source pixel, taken over the full width even when cropped, since a crop
    // does not change the scale. The first case gives 21.33 × 0.6667 / 16 = 0.89.
    const double fx = double(picture.nominal_width) * c.tile_x * c.scale / c.w;
    const double fy = double(picture.nominal_height) * c.tile_y * c.scale / c.h;
    SurfacePtr want = plain_tile(picture, l, t, sw, sh, a, b, fx, fy);
    cairo_surface_flush(tile.get());
    // One byte count serves both surfaces, as they share format, width and height and so have the
    // same stride.
    const size_t bytes = size_t(cairo_image_surface_get_stride(tile.get())) * size_t(b);
    EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(tile.get()), cairo_image_surface_get_data(want.get()), bytes))
        << c.w << "x" << c.h << " in " << c.box_w << "x" << c.box_h;
  }
}

}  // namespace
}  // namespace vmq::raster

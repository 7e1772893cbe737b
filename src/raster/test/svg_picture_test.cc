// SVG media through the picture painter: drawn into their box when the SVG
// chain accepts them, skipped and counted (never fatal) when it refuses.
#include <gtest/gtest.h>

#include <string>

#include "raster/picture/paint_picture.h"
#include "raster/test/raster_test_support.h"

namespace vmq::raster {
namespace {

using testing::Deck;

display::Primitive svg_image(float x, float y, float w, float h, std::string asset) {
  display::Primitive p;
  p.x = x, p.y = y, p.w = w, p.h = h;
  display::ImageContent content;
  content.assetId = std::move(asset);
  p.content = std::move(content);
  return p;
}

display::DisplayList slide(std::vector<display::Primitive> primitives) {
  display::DisplayList list;
  list.width = 300;
  list.height = 100;
  list.primitives = std::move(primitives);
  return list;
}

// Runs one pass and returns its count of skipped pictures. A failed pass gives 99, which matches
// no expected count and so cannot pass for a result.
uint64_t skipped(Deck& deck, const display::DisplayList& list) {
  RasterResources resources = deck.resources();
  auto out = rasterize_slide(list, {}, 1, kShadowPixelCap, resources, deck.glyphs, deck.pictures);
  EXPECT_TRUE(out.ok());
  return out.ok() ? out->skipped_pictures : 99;
}

// Twice as wide as high, like the box in the first test, so the picture can fill that box without
// margins.
const std::string kGreen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
    "<rect width=\"100\" height=\"50\" fill=\"#00ff00\"/></svg>";

std::string svg(const std::string& inner) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='20' "
         "height='20'>" + inner + "</svg>";
}

TEST(SvgPictures, AcceptedPictureFillsItsBox) {
  // A byte order mark, leading white space or an XML declaration ahead of the root element must
  // not keep the data from being recognised as SVG.
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF"), std::string("  \r\n"),
                                    std::string("<?xml version=\"1.0\"?>\n")}) {
    Deck deck;
    deck.media["p.svg"] = opc::SharedBytes(prefix + kGreen);
    const auto list = slide({svg_image(10, 10, 100, 50, "p.svg")});
    EXPECT_EQ(skipped(deck, list), 0u);
    const auto out = testing::render(deck, list);
    EXPECT_EQ(out.at(60, 35)[0], 0);
    EXPECT_EQ(out.at(60, 35)[1], 255);
    EXPECT_EQ(out.at(60, 35)[2], 0);
    EXPECT_EQ(out.at(200, 35)[1], 255);  // white outside the box
    EXPECT_EQ(out.at(200, 35)[0], 255);
  }
}

TEST(SvgPictures, RefusedPicturesAreSkippedAndTheSlideDrawn) {
  std::string stacked;
  // Each rectangle covers the whole picture, so the refusal comes from how much is stacked: a
  // single one of this size passes in the last test.
  for (int i = 0; i < 70; ++i) stacked += "<rect width='20' height='20' fill='red'/>";
  const std::string refused[] = {
      "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///X\">]><svg>&x;</svg>",
      svg("<script/>"),
      svg("<rect width='9' height='9' fill='url(http://127.0.0.1:9/a#g)'/>"),
      svg("<use href='o.svg#a'/>"),
      svg("<style>@import url(http://127.0.0.1:9/x.css);</style>"),
      svg("<g id='a'><use href='#a'/></g>"),
      svg(stacked),
      "<svg xmlns='urn:other'/>",
      "<svg xmlns='http://www.w3.org/2000/svg' width='9000' height='10'/>",
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    // A new deck for each case: they all use the name p.svg, and a shared picture store could
    // carry state from one to the next.
    Deck deck;
    deck.media["p.svg"] = opc::SharedBytes(refused[i]);
    // The blue shape comes after the picture in the list, so seeing it shows that the pass went on
    // past the refusal.
    auto list = slide({svg_image(0, 0, 50, 50, "p.svg"), testing::shape(200, 0, 50, 50, "#0000ff")});
    EXPECT_EQ(skipped(deck, list), 1u) << refused[i];
    const auto out = testing::render(deck, list);
    EXPECT_EQ(out.at(225, 25)[2], 255) << refused[i];
    // White has 255 in blue as well, so it is the red channel that tells the shape from the bare
    // canvas.
    EXPECT_EQ(out.at(225, 25)[0], 0) << refused[i];
  }
}

TEST(SvgPictures, ImagesAndIncludesAreNeverFollowed) {
  Deck deck;
  // The image and the XInclude are passed over without refusing the picture, unlike the external
  // use and paint references above, so the count stays 0.
  deck.media["p.svg"] = opc::SharedBytes(
      svg("<image href='http://127.0.0.1:9/x.png' width='10' height='10'/>"
          "<xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href='file:///X'/><rect width='20' height='20'/>"));
  EXPECT_EQ(skipped(deck, slide({svg_image(0, 0, 50, 50, "p.svg")})), 0u);
}

}  // namespace
}  // namespace vmq::raster

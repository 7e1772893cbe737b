/*
 * Runs whole SVG texts through load_svg_picture and, where pixels matter, hands the resulting tree
 * and raster size to rasterize_svg. Further tests cover the re-emitted text and the step that
 * undoes premultiplied alpha. Limits are tested in pairs where possible, one input just inside and
 * one just outside, so a moved bound fails a test. The last test loads a directory of seed files
 * and takes the expected outcome from each file name.
 */
#include "svg/picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "svg/cost.h"

namespace vmq::svg {
namespace {

// About 1.1 × 10^12, far above the cost of these small pictures, so the allowance does not hold
// back the raster scale or hide another limit.
constexpr uint64_t kLargeAllowance = 1ull << 40;

// The rectangle covers the full canvas, so every pixel should be opaque green, corners included.
const std::string kGreen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
    "<rect width=\"100\" height=\"50\" fill=\"#00ff00\"/></svg>";

// Wraps the inner markup in a 100 × 100 root unless told otherwise. The xlink prefix is declared
// here so that inputs can use xlink:href without declaring it.
std::string svg(const std::string& inner, const std::string& size = "width='100' height='100'") {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + size + ">" + inner +
         "</svg>";
}

// Loads only and draws nothing, so kAccepted here says nothing about rasterising.
SvgRejection code_of(const std::string& text) { return load_svg_picture(text, kLargeAllowance).code; }

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Picture, GreenRectIsDrawnFourTimesOver) {
  // Each prefix is something that may stand before the root: nothing, a UTF-8 byte order mark,
  // white space, or an XML declaration.
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF"), std::string(" \r\n\t"),
                                    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")}) {
    const SvgPicture picture = load_svg_picture(prefix + kGreen, kLargeAllowance);
    ASSERT_EQ(picture.code, kAccepted) << prefix;
    EXPECT_EQ(picture.raster_width, 400u);
    EXPECT_EQ(picture.raster_height, 200u);
    const SvgRaster raster = rasterize_svg(picture.tree, picture.raster_width, picture.raster_height);
    ASSERT_EQ(raster.code, kAccepted);
    // Samples the first pixel, the one at column 200 of row 100, and the last. For the middle one
    // the byte offset is (100 × 400 + 200) × 4 = 160,800 of 320,000.
    for (size_t at : {size_t{0}, (size_t{100} * 400 + 200) * 4, raster.rgba.size() - 4}) {
      EXPECT_EQ(raster.rgba[at], 0);
      EXPECT_EQ(raster.rgba[at + 1], 255);
      EXPECT_EQ(raster.rgba[at + 2], 0);
      EXPECT_EQ(raster.rgba[at + 3], 255);
    }
  }
}

TEST(Picture, RasterSizeChoice) {
  const SvgPicture big = load_svg_picture(svg("<rect width='10' height='10'/>", "width='3000' height='2000'"),
                                          kLargeAllowance);
  ASSERT_EQ(big.code, kAccepted);
  // Doubled only: four times 3,000 would be 12,000, past the 8,191 limit on a side that the cases
  // below show.
  EXPECT_EQ(big.raster_width, 6000u);
  EXPECT_EQ(big.raster_height, 4000u);
  const SvgPicture small = load_svg_picture(svg("<rect width='10' height='10'/>", "width='100' height='100'"), 10'000);
  ASSERT_EQ(small.code, kAccepted);
  // 100 × 100 is 10,000 pixels, which uses up the allowance at the picture's own size and leaves
  // nothing for scaling up.
  EXPECT_EQ(small.raster_width, 100u);
  const SvgPicture over = load_svg_picture(svg("<rect width='10' height='10'/>", "width='200' height='200'"), 10'000);
  // Going over the allowance is not a load failure. The picture keeps its own size and reports 200
  // × 200 = 40,000 as its cost, which the caller has to compare.
  ASSERT_EQ(over.code, kAccepted);
  EXPECT_EQ(over.raster_width, 200u);
  EXPECT_EQ(over.cost, 40'000u);  // the painter's budget refuses it
  EXPECT_EQ(code_of(svg("", "width='9000' height='10'")), SvgRejection::RasterTooLarge);
  EXPECT_EQ(code_of(svg("", "width='8191' height='10'")), kAccepted);
  // A fractional side is not rounded down before the limit: 8190.2 still fits under 8,191, while
  // 8191.2 on the next line does not.
  EXPECT_EQ(code_of(svg("", "width='8190.2' height='10'")), kAccepted);
  EXPECT_EQ(code_of(svg("", "width='8191.2' height='10'")), SvgRejection::RasterTooLarge);
  EXPECT_EQ(code_of(svg("", "width='0' height='10'")), SvgRejection::Malformed);
}

TEST(Picture, PixelsComeOutUnpremultiplied) {
  // 64 × 255 / 128 is 127.5, which rounds up to 128. The alpha byte itself is left unchanged.
  uint8_t p[4] = {64, 0, 0, 128};
  unpremultiply_pixel(p);
  EXPECT_EQ(p[0], 128);
  EXPECT_EQ(p[3], 128);
  // A colour above its alpha is not valid premultiplied data: 200 × 255 / 100 would be 510, too
  // large for a byte. The value stays 200.
  uint8_t odd[4] = {200, 0, 0, 100};
  unpremultiply_pixel(odd);
  EXPECT_EQ(odd[0], 200);
}

TEST(Picture, HostileInputsAreRefusedWithTheirCode) {
  std::string laughs = "<!DOCTYPE svg [<!ENTITY a 'ha'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]><svg>&b;</svg>";
  // The root counts too, so 64 groups make 65 open elements, one more than allowed.
  std::string deep = svg(repeat("<g>", 64) + repeat("</g>", 64));
  std::string stops257 = svg("<linearGradient id='g'>" + repeat("<stop/>", 257) + "</linearGradient>");
  std::string stops256 = svg("<linearGradient id='g'>" + repeat("<stop/>", 256) + "</linearGradient>");
  // Five gradients joined by four links are refused, while the four gradients of chain4 pass.
  // Neither chain loops, so this tests length and not the cycle check.
  std::string chain5 = svg(
      "<linearGradient id='g1' href='#g2'/><linearGradient id='g2' href='#g3'/><linearGradient id='g3' href='#g4'/>"
      "<linearGradient id='g4' href='#g5'/><linearGradient id='g5'/>");
  std::string chain4 = svg(
      "<linearGradient id='g1' href='#g2'/><linearGradient id='g2' href='#g3'/><linearGradient id='g3' href='#g4'/>"
      "<linearGradient id='g4'/>");
  // Seventy full-canvas layers paint 700,000 pixels over a canvas of 10,000. They are refused even
  // under the large allowance, so this limit on overdraw is separate from the budget argument.
  std::string stacked = svg(repeat("<rect width='100' height='100' fill='red'/>", 70));
  // Some cases come as neighbours that differ in one thing. A stroke together with a rotate is
  // refused even though the two sit on separate elements, while the same stroke with a translate
  // passes. In the last case an external image and a foreign-namespace include do not cause a
  // refusal.
  struct Case {
    std::string text;
    SvgRejection code;
  } cases[] = {
      {"<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///X\">]><svg>&x;</svg>", SvgRejection::Declaration},
      {laughs, SvgRejection::Declaration},
      {svg("<script>x</script>"), SvgRejection::NotAllowed},
      {svg("<foreignObject/>"), SvgRejection::NotAllowed},
      {svg("<pattern/>"), SvgRejection::NotAllowed},
      {svg("<mask/>"), SvgRejection::NotAllowed},
      {svg("<filter/>"), SvgRejection::NotAllowed},
      {svg("<switch/>"), SvgRejection::NotAllowed},
      {svg("<title><script/></title>"), SvgRejection::NotAllowed},
      {svg("<rect width='9' height='9' fill='url(http://127.0.0.1:9/a#g)'/>"), SvgRejection::BadReference},
      {svg("<rect width='9' height='9' fill='URL(http://127.0.0.1:9/a#g)'/>"), SvgRejection::BadReference},
      {svg("<rect style='fill:url(data:image/png;base64,AAAA)'/>"), SvgRejection::BadReference},
      {svg("<use href='o.svg#a'/>"), SvgRejection::BadReference},
      {svg("<use xlink:href='data:image/svg+xml,x'/>"), SvgRejection::BadReference},
      {svg("<style>@import url(http://127.0.0.1:9/x.css);</style>"), SvgRejection::Unsupported},
      {svg("<style>/* x */</style>"), SvgRejection::Unsupported},
      {svg("<style>rect > g{}</style>"), SvgRejection::Unsupported},
      {svg("<rect width='9' height='9' filter='url(#f)'/>"), SvgRejection::Unsupported},
      {svg("<rect width='9' height='9' clip-path='inherit'/>"), SvgRejection::Unsupported},
      {svg("<rect width='9' height='9' style='x:inherit'/>"), SvgRejection::Unsupported},
      {svg("<g id='a'><use href='#a'/></g>"), SvgRejection::ReferenceCycle},
      {svg("<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'/>"), SvgRejection::ReferenceCycle},
      {deep, SvgRejection::TooDeep},
      {stops257, SvgRejection::TooComplex},
      {stops256, kAccepted},
      {chain5, SvgRejection::TooComplex},
      {chain4, kAccepted},
      {svg("<rect width='9' height='9' stroke='red'/><g transform='rotate(30)'/>"), SvgRejection::TooComplex},
      {svg("<rect width='9' height='9' stroke='red'/><g transform='translate(30)'/>"), kAccepted},
      {stacked, SvgRejection::TooCostly},
      {std::string(4'194'305, ' '), SvgRejection::TooLarge},
      {"<svg xmlns='urn:other'/>", SvgRejection::NotSvg},
      {"<html/>", SvgRejection::NotSvg},
      {"\xff<svg/>", SvgRejection::NotSvg},
      {svg("", "width='9000' height='10'"), SvgRejection::RasterTooLarge},
      {svg("<image href='http://127.0.0.1:9/x.png' width='10' height='10'/>"
           "<xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href='file:///X'/>"),
       kAccepted},
  };
  // The printed text is cut at 200 bytes because one case is 4,194,305 bytes long.
  for (const auto& c : cases) EXPECT_EQ(code_of(c.text), c.code) << c.text.substr(0, 200);
}

TEST(Picture, ExpandedLimits) {
  // 64 open elements in the text, then nesting through use.
  auto depth = [](int uses) {
    // Each level adds a group and a use that points at the level before, so the source text stays
    // shallow while the expanded tree grows by two.
    std::string s = "<defs><g id='u0'/>";
    for (int i = 1; i <= uses; ++i) s += "<g id='u" + std::to_string(i) + "'><use href='#u" + std::to_string(i - 1) + "'/></g>";
    return s + "</defs><use href='#u" + std::to_string(uses) + "'/>";
  };
  // Root, defs are not on the expanded path of the last use; depth = root + use + 2 per level + leaf g.
  EXPECT_EQ(code_of(svg(depth(30))), kAccepted);
  // With 30 levels the path is 1 + 1 + 60 + 1 = 63 elements deep; with 31 it is 65, past the limit
  // of 64.
  EXPECT_EQ(code_of(svg(depth(31))), SvgRejection::TooDeep);
  // A use that multiplies a group: 8 × 8 × 8 × 8 × 8 = 32,768 leaves.
  auto fan = [](int levels) {
    std::string s = "<defs><rect id='l0' width='1' height='1'/>";
    for (int i = 1; i <= levels; ++i) {
      s += "<g id='l" + std::to_string(i) + "'>";
      // Eight references per level make the expanded count grow as a power of eight while the text
      // grows by one line: two levels give 64 leaves.
      for (int k = 0; k < 8; ++k) s += "<use href='#l" + std::to_string(i - 1) + "'/>";
      s += "</g>";
    }
    return s + "</defs><use href='#l" + std::to_string(levels) + "'/>";
  };
  EXPECT_EQ(code_of(svg(fan(5))), SvgRejection::TooComplex);
  EXPECT_EQ(code_of(svg(fan(2))), kAccepted);
}

TEST(Picture, ClipGradientAndGroupsDraw) {
  const SvgPicture p = load_svg_picture(
      svg("<defs><clipPath id='c'><rect width='50' height='100'/></clipPath>"
          "<linearGradient id='g' x2='1'><stop offset='0' stop-color='#000'/><stop offset='1' stop-color='#fff'/>"
          "</linearGradient></defs>"
          "<g clip-path='url(#c)' opacity='0.5'><rect width='100' height='100' fill='url(#g)'/></g>"),
      kLargeAllowance);
  ASSERT_EQ(p.code, kAccepted);
  // Drawn at the picture's own size instead of the chosen one, so that a pixel position equals a
  // user coordinate in the checks below.
  const SvgRaster r = rasterize_svg(p.tree, 100, 100);
  ASSERT_EQ(r.code, kAccepted);
  auto alpha = [&](int x, int y) { return r.rgba[(static_cast<size_t>(y) * 100 + x) * 4 + 3]; };
  // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding. At x = 75 the clip, which
  // ends at 50, removes everything.
  EXPECT_NEAR(alpha(25, 50), 128, 2);
  EXPECT_EQ(alpha(75, 50), 0);
  // Compares the red bytes at x = 2 and x = 45, both inside the clip.
  EXPECT_LT(r.rgba[(50 * 100 + 2) * 4], r.rgba[(50 * 100 + 45) * 4]);  // the gradient runs dark to light
}

TEST(Picture, ReemittedTextIsAFixedPoint) {
  const std::string source = svg(
      "<style>.a{fill:red}</style><g class='a' transform='translate(1,2) scale(2)'>"
      "<path d='M10,10 20,20z' stroke-dasharray='5, 3 ,2'/><rect width='1e3' height='.5'/></g>");
  const CanonicalSvg once = canonical_svg_text(source);
  ASSERT_EQ(once.code, kAccepted);
  // The source uses loose spellings, so it need not equal its own output. The second pass starts
  // from canonical text, and that one must come back unchanged.
  const CanonicalSvg twice = canonical_svg_text(once.text);
  ASSERT_EQ(twice.code, kAccepted);
  EXPECT_EQ(once.text, twice.text);
}

}  // namespace
}  // namespace vmq::svg

namespace vmq::svg {
namespace {

// The fuzzer's seeds: every benign picture loads and draws, every hostile one
// is refused.
TEST(Picture, SeedSetSplitsAsNamed) {
  const std::filesystem::path dir = std::filesystem::path(VMQ_REPO_ROOT) / "src/svg/fuzz/corpus/svg_load";
  size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps line ends and other bytes exactly as stored.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    const SvgPicture picture = load_svg_picture(text, 1ull << 40);
    // The prefix decides the expectation: a seed without benign_ in front must be refused, so a
    // new file that should load needs that name.
    if (name.starts_with("benign_")) {
      EXPECT_EQ(picture.code, kAccepted) << name;
      if (passed(picture.code))
        EXPECT_EQ(rasterize_svg(picture.tree, picture.raster_width, picture.raster_height).code, kAccepted) << name;
    } else {
      EXPECT_NE(picture.code, kAccepted) << name;
    }
    ++seen;
  }
  // Without a floor on the count, an empty directory would pass with nothing checked.
  EXPECT_GE(seen, 30u);
}

}  // namespace
}  // namespace vmq::svg

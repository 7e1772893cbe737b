/*
 * Pins down what the SVG value readers accept and the exact text the writers produce. The length
 * and colour tests go both ways: a small lambda parses the text, writes the result back and yields
 * "?" where the reader refused. Transforms, paths and the remaining kinds are checked on their
 * parsed fields, next to inputs that must be refused.
 */
#include "svg/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vmq::svg {
namespace {

std::string number(double x) {
  std::string s;
  write_svg_number(x, s);
  return s;
}

TEST(Values, NumberForms) {
  EXPECT_EQ(number(10), "10");
  EXPECT_EQ(number(-3), "-3");
  EXPECT_EQ(number(0), "0");
  // Negative zero must stay off the whole-number route, where its sign would be lost.
  EXPECT_EQ(number(-0.0), "-0e0");
  EXPECT_EQ(number(0.5), "0.5");
  EXPECT_EQ(number(-12.25), "-12.25");
  // 1e15 is just past the integer route, yet the fixed form still writes it in full.
  EXPECT_EQ(number(1e15), "1000000000000000");
  EXPECT_EQ(number(1e-6), "1e-6");
  EXPECT_EQ(number(1.5e20), "1.5e20");
  // The fixed form starts at 1e-5 itself, while 1e-6 already needs an exponent.
  EXPECT_EQ(number(0.00001), "0.00001");
  EXPECT_EQ(number(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(number(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(number(std::nan("")), "NaN");
}

TEST(Values, Lengths) {
  auto write = [](std::string_view text) {
    auto length = parse_whole_length(text);
    std::string s;
    if (length) write_svg_length(*length, s);
    else s = "?";
    return s;
  };
  EXPECT_EQ(write("10.50px"), "10.5px");
  EXPECT_EQ(write("1e3"), "1000");
  EXPECT_EQ(write("0.000001"), "1e-6");
  EXPECT_EQ(write("-0"), "-0e0");
  EXPECT_EQ(write("50%"), "50%");
  EXPECT_EQ(write("2em"), "2em");
  // The first e has a digit after it and is an exponent; the second begins the unit.
  EXPECT_EQ(write(".5e1ex"), "5ex");
  EXPECT_EQ(write("wide"), "?");
  EXPECT_EQ(write("10 20"), "?");
}

TEST(Values, Colors) {
  auto write = [](std::string_view text) {
    auto color = parse_svg_color(text);
    std::string s;
    if (color) write_svg_color(*color, s);
    else s = "?";
    return s;
  };
  EXPECT_EQ(write("red"), "#ff0000");
  EXPECT_EQ(write("ReD"), "#ff0000");
  EXPECT_EQ(write("#0f0"), "#00ff00");
  EXPECT_EQ(write("#00FF0080"), "#00ff0080");
  EXPECT_EQ(write("rgb(0, 0, 255)"), "#0000ff");
  // 0.5 * 255 is 127.5, which rounds to 128, or 80 in hex.
  EXPECT_EQ(write("rgba(255,0,0,0.5)"), "#ff000080");
  EXPECT_EQ(write("rgb(100%,0%,0%)"), "#ff0000");
  EXPECT_EQ(write("hsl(120, 100%, 50%)"), "#00ff00");
  EXPECT_EQ(write("notacolor"), "?");
  EXPECT_EQ(write("#12"), "?");
}

TEST(Values, TransformsCombineIntoOneMatrix) {
  auto m = parse_svg_transform("translate(10,20) scale(2)");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->a, 2);
  EXPECT_EQ(m->d, 2);
  EXPECT_EQ(m->e, 10);
  EXPECT_EQ(m->f, 20);
  auto r = parse_svg_transform("rotate(180)");
  ASSERT_TRUE(r);
  // Compared exactly, because a plain sin(pi) in floating point leaves a tiny nonzero value.
  EXPECT_EQ(r->b, 0);
  EXPECT_EQ(r->c, 0);
  auto r90 = parse_svg_transform("rotate(90 10 10)");
  ASSERT_TRUE(r90);
  EXPECT_EQ(r90->b, 1);
  EXPECT_FALSE(parse_svg_transform("rotate(1 2)"));
  EXPECT_FALSE(parse_svg_transform("spin(3)"));
}

TEST(Values, PathReaderResolvesImplicitCommands) {
  // The pair 20,20 has no letter of its own and becomes a line, since it follows a moveto.
  PathReader reader("M10,10 20,20z m1 1 a5 5 0 1 0 10 0");
  std::string letters;
  while (auto s = reader.next()) letters += s->relative ? static_cast<char>(s->command - 'A' + 'a') : s->command;
  EXPECT_EQ(letters, "MLzma");
  // Arc flags need no separators: 1010 reads as flag 1, flag 0 and the number 10.
  PathReader compact("M0 0a5 5 0 1010 0");
  ASSERT_TRUE(compact.next());
  auto arc = compact.next();
  ASSERT_TRUE(arc);
  EXPECT_EQ(arc->v[3], 1);
  EXPECT_EQ(arc->v[4], 0);
  EXPECT_EQ(arc->v[5], 10);
  PathReader bad("L1 1");
  EXPECT_FALSE(bad.next());
}

TEST(Values, OtherKinds) {
  auto vb = parse_view_box("0,0, 100 50");
  ASSERT_TRUE(vb);
  EXPECT_EQ((*vb)[3], 50);
  EXPECT_FALSE(parse_view_box("0 0 0 50"));
  auto ar = parse_aspect_ratio("xMidYMid slice");
  ASSERT_TRUE(ar);
  EXPECT_TRUE(ar->slice);
  EXPECT_FALSE(parse_aspect_ratio("xMidYMid cut"));
  auto po = parse_paint_order("stroke");
  ASSERT_TRUE(po);
  EXPECT_EQ((*po)[0], PaintOrderPart::Stroke);
  // Parts left out follow in the default order, so fill comes right after stroke.
  EXPECT_EQ((*po)[1], PaintOrderPart::Fill);
  auto paint = parse_svg_paint("url(#g) red");
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->kind, PaintKind::Url);
  EXPECT_EQ(paint->id, "g");
  EXPECT_EQ(paint->fallback, PaintKind::Color);
  EXPECT_FALSE(parse_svg_paint("url(http://x/a#g)"));
  EXPECT_EQ(parse_url_reference(" url( #c ) "), "c");
  std::string k;
  write_svg_keyword("evenodd", k);
  // One letter over the limit of 32, so a single x is appended; a_b gives the second x because of
  // its underscore.
  write_svg_keyword(std::string(33, 'a'), k);
  write_svg_keyword("a_b", k);
  EXPECT_EQ(k, "evenoddxx");
}

}  // namespace
}  // namespace vmq::svg

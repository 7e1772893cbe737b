/*
 * Checks precheck_svg_markup, which scans raw text and returns a code without building a tree. It
 * accepts an empty text and one without markup, so it does not decide whether the input is an SVG.
 * The cases probe unfinished markup, nesting depth, attributes per tag, byte counts and namespace
 * declarations.
 */
#include "svg/precheck.h"

#include <gtest/gtest.h>

#include <string>

namespace vmq::svg {
namespace {

// Opens all groups before closing them, so the deepest point equals depth; zero gives an empty
// string.
std::string nested(size_t depth) {
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += "<g>";
  for (size_t i = 0; i < depth; ++i) s += "</g>";
  return s;
}

// The running number keeps the names distinct. With the prefix xmlns:p the attributes become
// namespace declarations.
std::string tag_with_attributes(size_t n, const char* prefix) {
  std::string s = "<svg";
  for (size_t i = 0; i < n; ++i) s += " " + std::string(prefix) + std::to_string(i) + "=\"v\"";
  return s + "/>";
}

TEST(Precheck, CasesAndCodes) {
  struct Case {
    std::string text;
    SvgRejection code;
  } cases[] = {
      {"", kAccepted},
      {"no markup", kAccepted},
      {"<?xml version=\"1.0\"?><!-- c --><svg><![CDATA[<x>]]></svg>", kAccepted},
      {"<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///X\">]><svg/>", SvgRejection::Declaration},
      {"<svg><!-- open", SvgRejection::Malformed},
      {"<svg><![CDATA[x", SvgRejection::Malformed},
      {"<?xml", SvgRejection::Malformed},
      {"<svg", SvgRejection::Malformed},
      {"<svg/", SvgRejection::Malformed},
      {"a<", SvgRejection::Malformed},
      {"<svg a=b/>", SvgRejection::Malformed},
      {"<svg a/>", SvgRejection::Malformed},
      {"<svg a='x/>", SvgRejection::Malformed},
      {"<svg a = 'x' b=\"y\" />", kAccepted},
      {"</svg", SvgRejection::Malformed},
      {nested(64), kAccepted},
      {nested(65), SvgRejection::TooDeep},
      {"<g>" + std::string(200, ' ') + nested(63) + "<r/><r/></g>", kAccepted},
      {tag_with_attributes(64, "a"), kAccepted},
      {tag_with_attributes(65, "a"), SvgRejection::TooLarge},
      {tag_with_attributes(64, "xmlns:p"), kAccepted},
  };
  for (const auto& c : cases) EXPECT_EQ(precheck_svg_markup(c.text), c.code) << c.text.substr(0, 80);
}

TEST(Precheck, MarkupByteCounts) {
  const std::string lt_ok = "<svg>" + std::string(131'071 - 1, ' ') + "</svg>";
  std::string many_lt;
  for (int i = 0; i < 65'536; ++i) many_lt += "<a/>";  // 65,536 "<" bytes
  // Two copies hold 131,072 "<" bytes, exactly the limit; a third text of one tag goes over. Many
  // top-level elements are accepted here.
  EXPECT_EQ(precheck_svg_markup(many_lt + many_lt), kAccepted);
  EXPECT_EQ(precheck_svg_markup(many_lt + many_lt + "<a/>"), SvgRejection::TooLarge);
  // Equals signs count even outside a tag.
  const std::string eq(131'072, '=');
  EXPECT_EQ(precheck_svg_markup(eq), kAccepted);
  EXPECT_EQ(precheck_svg_markup(eq + "="), SvgRejection::TooLarge);
}

TEST(Precheck, NamespaceDeclarationsInScopeAndDistinct) {
  // 32 on the outer element and 32 on the inner reach 64 in scope; one more
  // is refused even though each tag alone is small.
  auto decls = [](int from, int n) {
    std::string s;
    for (int i = from; i < from + n; ++i) s += " xmlns:p" + std::to_string(i) + "=\"u\"";
    return s;
  };
  EXPECT_EQ(precheck_svg_markup("<a" + decls(0, 32) + "><b" + decls(32, 32) + "/></a>"), kAccepted);
  // 32 + 33 makes 65 in scope, while each tag stays under 64 attributes.
  EXPECT_EQ(precheck_svg_markup("<a" + decls(0, 32) + "><b" + decls(32, 33) + "/></a>"), SvgRejection::TooLarge);
  // Siblings never share scope, but the distinct set spans the whole text.
  std::string siblings = "<a>";
  // Each sibling declares a new prefix, so the 65th exceeds the distinct limit.
  for (int i = 0; i < 65; ++i) siblings += "<b" + decls(i, 1) + "/>";
  EXPECT_EQ(precheck_svg_markup(siblings + "</a>"), SvgRejection::TooLarge);
  std::string same = "<a>";
  // One repeated prefix counts once, however many elements declare it.
  for (int i = 0; i < 100; ++i) same += "<b" + decls(0, 1) + "/>";
  EXPECT_EQ(precheck_svg_markup(same + "</a>"), kAccepted);
}

}  // namespace
}  // namespace vmq::svg

/*
 * Parses markup, passes the document to rewrite_svg_markup and compares the emitted text byte for
 * byte, or the refusal code. The helpers strip the root element away, so that a case shows just
 * its own input and output. Further tests place inputs on both sides of the size and selector
 * limits, with lengths worked out from the exact form of the output.
 */
#include "svg/rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace vmq::svg {
namespace {

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A parse
// refusal is passed on with an empty text, so the caller goes on to compare the code.
Rewritten rewrite(const std::string& text) {
  const ParsedSvg parsed = parse_svg_document(text);
  EXPECT_EQ(parsed.code, kAccepted) << text;
  if (!passed(parsed.code)) return {parsed.code, {}};
  return rewrite_svg_markup(parsed.document);
}

// Returns what was written between the root's tags. The root in the input declares xlink, and the
// expected head shows that this declaration is not written out.
std::string body(const std::string& inner) {
  const Rewritten r = rewrite("<svg xmlns='http://www.w3.org/2000/svg' "
                              "xmlns:xlink='http://www.w3.org/1999/xlink'>" + inner + "</svg>");
  // A refusal becomes a string of its own, so one comparison serves both outcomes. Emitted markup
  // starts with <, so the two cannot be confused.
  if (!passed(r.code)) return "code " + std::to_string(static_cast<int>(r.code));
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  EXPECT_TRUE(r.text.starts_with(head)) << r.text;
  // The 6 is the length of the closing svg tag.
  return r.text.substr(head.size(), r.text.size() - head.size() - 6);
}

// Must spell the code exactly as body does, or the refusal cases stop matching.
std::string code(SvgRejection c) { return "code " + std::to_string(static_cast<int>(c)); }

TEST(Rewrite, RootGainsNamespaceAndTitleGoes) {
  // The source root has no namespace and gains one in the output. The title element and the text
  // inside rect are both left out.
  const Rewritten r = rewrite("<svg><title>T</title><rect width='10' height='5'>text</rect></svg>");
  ASSERT_EQ(r.code, kAccepted);
  EXPECT_EQ(r.text, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\" height=\"5\"/></svg>");
  EXPECT_EQ(rewrite("<svg xmlns='urn:other'/>").code, SvgRejection::NotSvg);
}

// Three outcomes are told apart here: a value is rewritten in one fixed spelling, an attribute or
// element is dropped, or the whole document is refused. An unreadable width becomes x, a handler
// such as onload vanishes, and a script element refuses everything, unless it sits inside metadata
// or a foreign element.
TEST(Rewrite, ValuesAreWrittenCanonically) {
  // In the first case the scale applies before the translation, so the offsets 10 and 20 stay
  // unscaled in the matrix. A dash list keeps the numbers read before the first bad item: "5 q"
  // gives 5 and "q 5" gives none. An odd last number in points is dropped.
  struct Case {
    // References are checked against the whole source. A fill that points at a rect is refused,
    // even if that rect sits in a title that is not written, while a fill naming an absent id
    // passes. Where href and xlink:href both appear, href wins, and the output always uses the
    // plain form.
    std::string in, out;
  } cases[] = {
      {"<rect transform='translate(10,20) scale(2)'/>", "<rect transform=\"matrix(2 0 0 2 10 20)\"/>"},
      {"<path d='M10,10 20,20z'/>", "<path d=\"M10 10L20 20z\"/>"},
      {"<rect width='10.50px' height='1e3' x='0.000001' y='-0'/>",
       "<rect width=\"10.5px\" height=\"1000\" x=\"1e-6\" y=\"-0e0\"/>"},
      {"<rect width='wide'/>", "<rect width=\"x\"/>"},
      {"<linearGradient id='g'/><rect fill='url(#g) red'/>",
       "<linearGradient id=\"g\"/><rect fill=\"url(#g) #ff0000\"/>"},
      {"<rect stroke-dasharray='5, 3 ,2'/>", "<rect stroke-dasharray=\"5 3 2\"/>"},
      {"<rect stroke-dasharray='5 q'/><rect stroke-dasharray='q 5'/>",
       "<rect stroke-dasharray=\"5\"/><rect stroke-dasharray=\"none\"/>"},
      {"<svg viewBox='0,0,10,5' preserveAspectRatio='xMidYMid  slice'/>",
       "<svg viewBox=\"0 0 10 5\" preserveAspectRatio=\"xMidYMid slice\"/>"},
      {"<rect style='fill:red;onclick:x;stroke:blue !important'/>",
       "<rect style=\"fill:#ff0000;stroke:#0000ff !important\"/>"},
      {"<rect style='onclick:x'/>", "<rect/>"},
      {"<polygon points='1 2 3 4 5'/>", "<polygon points=\"1,2 3,4\"/>"},
      {"<rect id='a b' class='c&quot;d' onload='x' xlink:title='t' xml:space='preserve' q:z='1' "
       "xmlns:q='urn:q'/>",
       "<rect class=\"c&quot;d\"/>"},
      {"<g><stop/></g><stop><g/></stop>", "<g><stop/></g><stop></stop>"},
      {"<linearGradient><rect/><stop offset='50%'/></linearGradient>",
       "<linearGradient><stop offset=\"50%\"/></linearGradient>"},
      {"<linearGradient x1='50%'/>", "<linearGradient x1=\"50%\"/>"},
      {"<g id='a'/><use href='#a' xlink:href='#b'/>", "<g id=\"a\"/><use href=\"#a\"/>"},
      {"<use xlink:href='#b'/>", "<use href=\"#b\"/>"},
      {"<metadata><script/></metadata><q:x xmlns:q='urn:q'><script/></q:x>", ""},
      {"<style>.a{fill:red}</style><style type='text/css'>rect.b#c,g{stroke:blue}</style>"
       "<style type='other'>x{}</style>",
       "<style>.a{fill:#ff0000}rect.b#c,g{stroke:#0000ff}</style>"},
      {"<rect stop-color='inherit'/>", "<rect stop-color=\"inherit\"/>"},
      {"<rect fill='context-stroke'/>", code(SvgRejection::Unsupported)},
      {"<stop stop-color='currentColor'/>", code(SvgRejection::Unsupported)},
      {"<rect fill='url(#g)'/><rect id='g'/>", code(SvgRejection::NotAllowed)},
      {"<title><rect id='g'/></title><rect fill='url(#g)'/>", code(SvgRejection::NotAllowed)},
      {"<rect fill='url(#nowhere)'/>", "<rect fill=\"url(#nowhere)\"/>"},
      {"<rect mask='url(#r)' id='r'/>", code(SvgRejection::NotAllowed)},
      {"<script/>", code(SvgRejection::NotAllowed)},
      {"<title><foreignObject/></title>", code(SvgRejection::NotAllowed)},
      {"<text><switch/></text>", code(SvgRejection::NotAllowed)},
      {"<pattern/>", code(SvgRejection::NotAllowed)},
      {"<rect fill='url(http://127.0.0.1:9/a#g)'/>", code(SvgRejection::BadReference)},
      {"<rect fill='URL(#g)'/>", code(SvgRejection::BadReference)},
      {"<rect style='fill:url(data:image/png,xx)'/>", code(SvgRejection::BadReference)},
      {"<use href='o.svg#a'/>", code(SvgRejection::BadReference)},
      {"<use xlink:href='data:image/svg+xml,x'/>", code(SvgRejection::BadReference)},
      {"<use href='  '/>", code(SvgRejection::BadReference)},
      {"<style>@import url(http://127.0.0.1:9/x.css);</style>", code(SvgRejection::Unsupported)},
      {"<style>/* c */ a{}</style>", code(SvgRejection::Unsupported)},
      {"<style>rect > g{}</style>", code(SvgRejection::Unsupported)},
      {"<style>a{b:{}}</style>", code(SvgRejection::Unsupported)},
      {"<style>a{b:\"}</style>", code(SvgRejection::Unsupported)},
      {"<rect style='x:inherit'/>", code(SvgRejection::Unsupported)},
      {"<rect style='fill:url(#a b)'/>", code(SvgRejection::Unsupported)},
      {"<rect xlink:type='simple'/>", code(SvgRejection::NotAllowed)},
      {"<rect xml:base='x'/>", code(SvgRejection::NotAllowed)},
      {"<rect s:fill='red' xmlns:s='http://www.w3.org/2000/svg'/>", code(SvgRejection::NotAllowed)},
      {"<linearGradient x1='2em'/>", code(SvgRejection::TooComplex)},
      {"<rect class='" + std::string(1025, 'c') + "'/>", code(SvgRejection::TooComplex)},
      {"<rect width='" + std::string(1025, '1') + "'/>", code(SvgRejection::TooComplex)},
      {"<rect fill=\"a'&lt;\"/>", "<rect fill=\"x\"/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.in), c.out) << c.in;
}

TEST(Rewrite, ExactLimits) {
  // The 16 bytes are the rect tag around the class value: 13 before it and 3 after.
  EXPECT_EQ(body("<rect class='" + std::string(1024, 'c') + "'/>").size(), 1024u + 16u);
  const std::string id256(256, 'i');
  EXPECT_EQ(body("<rect id='" + id256 + "'/>"), "<rect id=\"" + id256 + "\"/>");
  // An id of 257 bytes is dropped and the element stays, unlike an overlong class, which refuses
  // the document.
  EXPECT_EQ(body("<rect id='" + id256 + "i'/>"), "<rect/>");
  // A declaration list of 20,066 bytes is within the style cost; one byte more is not.
  auto declarations = [](size_t bytes) {
    // Fills up with nine-byte declarations and pads the rest with spaces. Both sizes below hold
    // 2,229 declarations, with 5 and 6 spaces, so only the length differs.
    std::string s;
    while (s.size() + 9 <= bytes) s += "fill:red;";
    s.append(bytes - s.size(), ' ');
    return "<rect style='" + s + "'/>";
  };
  // The cost of a text is its length squared over four: 20,066 bytes cost 100,661,089, within the
  // limit of 100,663,296, and 20,067 cost 100,671,122, which is over it.
  EXPECT_NE(body(declarations(20'066)), code(SvgRejection::TooComplex));
  EXPECT_EQ(body(declarations(20'067)), code(SvgRejection::TooComplex));
  // Output past 3 MiB is refused; the check follows each written element.
  // 40 bytes of root start tag, then paths of 16 + 4k bytes each.
  auto paths = [](bool one_more_byte) {
    std::string s = "<svg>";
    const size_t k = 24'000;
    std::string d = "M0 0";
    for (size_t i = 0; i < k; ++i) d += "L1 1";
    for (int i = 0; i < 31; ++i) s += "<path d='" + d + "'/>";
    // Space left for the last path: 31 paths of 96,016 bytes and the root tag leave 169,192 bytes.
    // Less 16 this divides by 4 without remainder, so 42,294 segments land exactly on the limit.
    const size_t last = 3'145'728 - 40 - 31 * (16 + 4 * k);
    // The longer start adds a single byte to the output, enough to cross the limit.
    std::string tail = one_more_byte ? "M10 0" : "M0 0";
    for (size_t i = 0; i < (last - 16) / 4; ++i) tail += "L1 1";
    return s + "<path d='" + tail + "'/></svg>";
  };
  const Rewritten fits = rewrite(paths(false));
  EXPECT_EQ(fits.code, kAccepted);
  // The root's closing tag is written after the last check, so an accepted text can be 6 bytes
  // longer than the limit.
  EXPECT_EQ(fits.text.size(), 3'145'728u + 6u);
  EXPECT_EQ(rewrite(paths(true)).code, SvgRejection::TooLarge);
}

TEST(Rewrite, SelectorLimits) {
  auto sheet = [](const std::string& selectors) { return body("<style>" + selectors + "{fill:red}</style>"); };
  std::string classes16, classes17;
  // Builds one compound selector, .c0 to .c15, which has 16 parts; adding .z makes the 17th.
  for (int i = 0; i < 16; ++i) classes16 += ".c" + std::to_string(i);
  classes17 = classes16 + ".z";
  EXPECT_NE(sheet(classes16), code(SvgRejection::Unsupported));
  EXPECT_EQ(sheet(classes17), code(SvgRejection::Unsupported));
  auto list = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? ",g" : "g");
    return s;
  };
  // 1,023 selectors is the longest list that passes; at 1,024 the sheet is refused.
  EXPECT_NE(sheet(list(1023)), code(SvgRejection::Unsupported));
  EXPECT_EQ(sheet(list(1024)), code(SvgRejection::Unsupported));
  // With the leading g the name is 256 bytes long, the most allowed; the next line has 257.
  EXPECT_NE(sheet("g" + std::string(255, 'a')), code(SvgRejection::Unsupported));
  EXPECT_EQ(sheet("g" + std::string(256, 'a')), code(SvgRejection::Unsupported));
  // Two commas in a row leave an empty selector, which refuses the sheet.
  EXPECT_EQ(sheet("g,,a"), code(SvgRejection::Unsupported));
}

}  // namespace
}  // namespace vmq::svg

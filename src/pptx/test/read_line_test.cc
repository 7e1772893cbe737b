/*
 * Reads "ln" elements and compares the resulting outline as a whole with an expected one. Each
 * expected value starts as an empty ShapeOutline on which a small lambda sets the fields the XML
 * should produce, so a field that was not named must still be at its default.
 */
#include <gtest/gtest.h>

#include "pptx/read/fill/line_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using drawingml::LineEnd;
using drawingml::ShapeOutline;
using testing::xml;

TEST(ReadLine, FieldsComeFromTheFirstOfEachChild) {
  // The setter is a generic parameter, so each table row can pass its own lambda.
  auto outline = [](auto setter) {
    ShapeOutline expected;
    setter(expected);
    return expected;
  };
  // Type is a plain string while width and length are optional: a tailEnd with nothing but
  // len="lg" is expected as type "none", width unset and length "lg".
  auto end = [](std::string type, std::optional<std::string> width, std::optional<std::string> length) {
    return LineEnd{std::move(type), std::move(width), std::move(length)};
  };
  struct Case {
    std::string_view xml;
    ShapeOutline expected;
  };
  const Case cases[] = {
      {R"(<a:ln w="12700" cap="rnd"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:prstDash val="dash"/><a:bevel/></a:ln>)",
       outline([](ShapeOutline& o) {
         o.width = 12700;
         o.cap = "rnd";
         o.color.emplace().rgb = "FF0000";
         o.style = "dash";
         o.join = "bevel";
       })},
      // A later child of the same kind, or a later join, changes nothing.
      {R"(<a:ln><a:prstDash val="dot"/><a:prstDash val="dash"/><a:miter/><a:round/></a:ln>)",
       outline([](ShapeOutline& o) {
         o.style = "dot";
         o.join = "miter";
       })},
      {R"(<a:ln><a:headEnd type="triangle" w="sm"/><a:tailEnd len="lg"/><a:headEnd type="arrow"/></a:ln>)",
       outline([&](ShapeOutline& o) {
         o.head_end = end("triangle", "sm", std::nullopt);
         o.tail_end = end("none", std::nullopt, "lg");
       })},
      // "noFill" anywhere leaves the whole outline unset.
      {R"(<a:ln w="9525"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:noFill/><a:round/></a:ln>)",
       ShapeOutline{}},
      {R"(<a:ln/>)", ShapeOutline{}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_line(xml(c.xml)), c.expected) << c.xml;
}

}  // namespace
}  // namespace vmq::pptx::read

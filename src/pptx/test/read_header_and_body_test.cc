// Shape headers and text-body settings read from their attributes: each
// field from its own name only, whatever the order or company of others.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pptx/read/shape/shape_header_reader.h"
#include "pptx/read/text/text_body_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using testing::xml;

// An empty transform string stands for a shape without an xfrm and is passed as a null pointer.
// Both elements are named locals so that their addresses stay valid during the read.
ShapeHeader header_of(const std::string& non_visual, const std::string& transform) {
  const XmlElement nv = xml(non_visual);
  if (transform.empty()) return read_shape_header(&nv, nullptr);
  const XmlElement xfrm = xml(transform);
  return read_shape_header(&nv, &xfrm);
}

TEST(ReadShapeHeader, CommonPropertiesByName) {
  struct Case {
    const char* c_nv_pr;
    uint32_t id;
    const char* name;
    // Keeps a missing descr apart from an empty one: the first is nullopt, the second "".
    std::optional<std::string> description;
    bool hidden;
  };
  // An id that is not a number, is negative or exceeds 32 bits reads as 0: 4294967295 is the last
  // value kept and 4294967296 already falls back. For hidden, "1", "true" and "on" count as set,
  // while "0" and "yes" do not. A prefixed "a:name" does not fill the name.
  const Case cases[] = {
      {R"(<p:cNvPr id="7" name="Title 1"/>)", 7, "Title 1", std::nullopt, false},
      {R"(<p:cNvPr hidden="1" descr="" name="A" id="12"/>)", 12, "A", "", true},
      {R"(<p:cNvPr id="x" name="Long enough not to fit in place" hidden="true" descr="d"/>)", 0,
       "Long enough not to fit in place", "d", true},
      {R"(<p:cNvPr id="4294967295" hidden="on"/>)", 4294967295u, "", std::nullopt, true},
      {R"(<p:cNvPr id="4294967296" hidden="0" title="t" a:name="n"/>)", 0, "", std::nullopt, false},
      {R"(<p:cNvPr id="-1" hidden="yes"/>)", 0, "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const ShapeHeader header = header_of(std::string("<p:nvSpPr>") + c.c_nv_pr + "</p:nvSpPr>", "");
    EXPECT_EQ(header.id, c.id) << c.c_nv_pr;
    EXPECT_EQ(header.name, c.name) << c.c_nv_pr;
    EXPECT_EQ(header.description, c.description) << c.c_nv_pr;
    EXPECT_EQ(header.hidden, c.hidden) << c.c_nv_pr;
    // These headers hold no ph element, so no placeholder may appear, not even a default one.
    EXPECT_FALSE(header.placeholder.has_value()) << c.c_nv_pr;
  }
}

// An empty ph still yields a placeholder, with its fields at their defaults. An idx may carry a
// plus sign, but a negative one or one past 32 bits stays unset without costing the other fields.
TEST(ReadShapeHeader, PlaceholderByName) {
  struct Case {
    const char* ph;
    Placeholder expected;
  };
  const Case cases[] = {
      {R"(<p:ph/>)", Placeholder{}},
      {R"(<p:ph type="body" idx="1"/>)", Placeholder{"body", 1u, std::nullopt, std::nullopt}},
      {R"(<p:ph sz="quarter" orient="vert" idx="+10" type="pic"/>)", Placeholder{"pic", 10u, "vert", "quarter"}},
      {R"(<p:ph idx="-2" type=""/>)", Placeholder{"", std::nullopt, std::nullopt, std::nullopt}},
      {R"(<p:ph a:type="title" idx="4294967296"/>)", Placeholder{}},
  };
  for (const Case& c : cases) {
    const ShapeHeader header = header_of(std::string("<p:nvSpPr><p:cNvPr id=\"2\" name=\"P\"/><p:nvPr>") + c.ph +
                                             "</p:nvPr></p:nvSpPr>",
                                         "");
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(header.placeholder.has_value()) << c.ph;
    EXPECT_EQ(*header.placeholder, c.expected) << c.ph;
  }
}

TEST(ReadShapeHeader, TransformByName) {
  struct Case {
    const char* xfrm;
    ShapeTransform expected;
  };
  // The expected transforms start from a default ShapeTransform and set only what the XML should
  // change, so the comparison also catches a field filled by mistake.
  ShapeTransform flipped_and_turned;
  flipped_and_turned.x = 10;
  flipped_and_turned.y = -20;
  flipped_and_turned.width = 300;
  flipped_and_turned.height = 400;
  // The rot attribute counts 60000ths of a degree: 5400000 / 60000 = 90.
  flipped_and_turned.rotation_deg = 90;
  flipped_and_turned.flip_h = true;
  ShapeTransform with_children;
  with_children.width = 5;
  with_children.flip_v = true;
  with_children.child_x = 1;
  with_children.child_y = 2;
  with_children.child_width = 3;
  with_children.child_height = 4;
  // Only x is set. The unreadable rot and the prefixed flipH are ignored, and the second off
  // element must not supply the y that the first one lacks.
  ShapeTransform unread_rotation;
  unread_rotation.x = 1;
  const Case cases[] = {
      {R"(<a:xfrm/>)", ShapeTransform{}},
      {R"(<a:xfrm flipH="1" rot="5400000"><a:off x="10" y="-20"/><a:ext cx="300" cy="400"/></a:xfrm>)",
       flipped_and_turned},
      {R"(<a:xfrm flipV="true" flipH="false"><a:chExt cx="3" cy="4"/><a:chOff x="1" y="2"/><a:ext cx="5" cy="x"/></a:xfrm>)",
       with_children},
      {R"(<a:xfrm rot="north" a:flipH="1"><a:off x="1"/><a:off x="9" y="9"/></a:xfrm>)", unread_rotation},
  };
  for (const Case& c : cases) {
    const ShapeHeader header = header_of(R"(<p:nvSpPr><p:cNvPr id="2" name="S"/></p:nvSpPr>)", c.xfrm);
    EXPECT_EQ(header.transform, c.expected) << c.xfrm;
  }
}

// Compares whole TextBody values, so an attribute that lands in the wrong field fails twice over,
// in the field it missed and in the one it reached.
TEST(ReadTextBody, BodyPropertiesByName) {
  struct Case {
    const char* body_pr;
    TextBody expected;
  };
  TextBody all;
  all.anchor = "ctr";
  all.vertical = "vert270";
  all.compat_line_spacing = true;
  all.space_first_last_para = false;
  all.wrap = false;
  all.vertical_overflow = TextOverflow::Clip;
  all.horizontal_overflow = TextOverflow::Overflow;
  all.inset_left = 91440;
  all.inset_top = 0;
  // Negative insets are kept as written, not raised to zero.
  all.inset_right = -5;
  all.inset_bottom = 45720;
  // The insets "1.5" and "" are not integers and the overflow "hidden" is not recognised, so those
  // fields keep their defaults. The flag differs: compatLnSpc="yes" gives false instead of staying
  // unset.
  TextBody unread;
  unread.wrap = true;
  unread.compat_line_spacing = false;
  TextBody ellipsis;
  ellipsis.vertical_overflow = TextOverflow::Ellipsis;
  // The autofit mode comes from a child element of bodyPr, not from an attribute.
  ellipsis.autofit = AutofitShape{};
  const Case cases[] = {
      {R"(<a:bodyPr/>)", TextBody{}},
      {R"(<a:bodyPr wrap="none" spcFirstLastPara="0" rIns="-5" anchor="ctr" horzOverflow="overflow" lIns="91440"
           vertOverflow="clip" bIns="45720" vert="vert270" tIns="0" compatLnSpc="1"/>)",
       all},
      {R"(<a:bodyPr wrap="square" lIns="1.5" tIns="" vertOverflow="hidden" compatLnSpc="yes" a:anchor="t"/>)",
       unread},
      {R"(<a:bodyPr vertOverflow="ellipsis"><a:spAutoFit/></a:bodyPr>)", ellipsis},
  };
  for (const Case& c : cases) {
    // A new fixture for each case gives each read its own budget, so counts do not carry over from
    // one row to the next.
    testing::ReadFixture fixture;
    const XmlElement tx_body = xml(std::string("<p:txBody>") + c.body_pr + "</p:txBody>");
    const TextBody body = testing::value_or_fail(read_text_body(tx_body, *fixture.budget, testing::kReadPart));
    EXPECT_EQ(body, c.expected) << c.body_pr;
  }
}

}  // namespace
}  // namespace vmq::pptx::read

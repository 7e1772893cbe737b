// Paragraph properties from the attributes of "pPr": each field from its
// own attribute only, the exact name, whatever the other attributes are.
#include <gtest/gtest.h>

#include <string>

#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using testing::xml;

// Near-miss names in the third row, whether prefixed, longer or in another case, must fill
// nothing.
TEST(ReadParagraphProperties, EachAttributeReadsItsOwnField) {
  ParagraphProperties full;
  full.alignment = "ctr";
  full.level = 2;
  full.margin_left = 342900;
  full.margin_right = -12700;
  full.indent = -342900;
  full.default_tab_size = 914400;
  full.rtl = false;
  // Only algn keeps its empty text. The negative level, the oversized marL, the fractional marR,
  // the empty indent, the zero tab size and rtl="yes" leave their fields as a default object has
  // them.
  ParagraphProperties refused;  // every value turned away
  refused.alignment = "";
  struct Case {
    std::string element;
    ParagraphProperties expected;
  };
  const Case cases[] = {
      {R"(<a:pPr marL="342900" marR="-12700" indent="-342900" lvl="2" algn="ctr" defTabSz="914400" rtl="0" x="1"/>)",
       full},
      {R"(<a:pPr/>)", ParagraphProperties{}},
      {R"(<a:pPr a:lvl="2" LVL="2" lvlx="2" a:algn="ctr" marl="1" a:indent="1" defTabSzx="1" r:rtl="1"/>)",
       ParagraphProperties{}},
      {R"(<a:pPr algn="" lvl="-1" marL="1000000000000001" marR="1.5" indent="" defTabSz="0" rtl="yes"/>)", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    XmlElement element = xml(c.element);
    EXPECT_EQ(read_paragraph_properties(&element), c.expected);
  }
  // The level may carry a plus sign and reach 4294967295, the largest 32-bit value. A tab size
  // below zero is refused just as zero is above.
  XmlElement right_to_left = xml(R"(<a:pPr rtl="true" lvl="+4294967295" defTabSz="-5"/>)");
  const ParagraphProperties read = read_paragraph_properties(&right_to_left);
  EXPECT_EQ(read.rtl, true);
  EXPECT_EQ(read.level, 4294967295u);
  EXPECT_FALSE(read.default_tab_size);
}

}  // namespace
}  // namespace vmq::pptx::read

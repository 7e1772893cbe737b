// Run properties from the attributes of "rPr": each field from its own
// attribute only, the exact name, whatever the other attributes are.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pptx/read/text/run_properties_reader.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

using testing::xml;

TEST(ReadRunProperties, EachAttributeReadsItsOwnField) {
  RunProperties full;
  full.font_size_pt = 18;
  full.spacing_pt = -1.5;
  full.baseline_pct = 30;
  full.bold = true;
  full.italic = false;
  full.underline = "sng";
  full.caps = TextCaps::Small;
  full.language = "en-US";
  struct Case {
    std::string element;
    RunProperties expected;
  };
  const Case cases[] = {
      {R"(<a:rPr lang="en-US" sz="1800" spc="-150" baseline="30000" b="1" i="0" u="sng" cap="small" dirty="0"/>)",
       full},
      {R"(<a:rPr/>)", RunProperties{}},
      // Prefixed, differently cased or longer names are other attributes.
      {R"(<a:rPr a:sz="1800" SZ="1800" szx="1800" x:b="1" bb="1" a:lang="fr" langx="fr" r:cap="all"/>)",
       RunProperties{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    XmlElement element = xml(c.element);
    EXPECT_EQ(read_run_properties(&element), c.expected);
  }
}

TEST(ReadRunProperties, RefusedValuesLeaveTheirFieldUnset) {
  RunProperties expected;
  expected.bold = false;  // present but not on
  expected.italic = true;
  expected.underline = "";
  expected.language = "";
  XmlElement element = xml(
      R"(<a:rPr sz="big" spc="400001" baseline="1.5" b="yes" i="true" u="" cap="All" lang=""/>)");
  EXPECT_EQ(read_run_properties(&element), expected);
  XmlElement edges = xml(R"(<a:rPr spc="-400000" baseline="-2147483648" cap="none"/>)");
  const RunProperties read = read_run_properties(&edges);
  EXPECT_EQ(read.spacing_pt, -4000.0);
  EXPECT_EQ(read.baseline_pct, -2147483.648);
  EXPECT_EQ(read.caps, TextCaps::None);
}

}  // namespace
}  // namespace vmq::pptx::read

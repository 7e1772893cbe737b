#include <gtest/gtest.h>

#include <string>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/parse_budget.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx {
namespace {

using testing::kPart;
using testing::limit;
using testing::parse_error;

std::string nested(size_t depth, bool innermost_empty) {
  std::string xml;
  for (size_t i = 0; i + 1 < depth; ++i) xml += "<e>";
  xml += innermost_empty ? "<e/>" : "<e></e>";
  for (size_t i = 0; i + 1 < depth; ++i) xml += "</e>";
  return xml;
}

std::string with_attributes(size_t count) {
  std::string xml = "<a";
  for (size_t i = 0; i < count; ++i) xml += " a" + std::to_string(i) + "=''";
  return xml + "/>";
}

TEST(XmlLimits, PerElementLimitsAdmitExactlyTheLimit) {
  ParseLimits defaults;
  EXPECT_EQ(defaults.max_xml_depth, 256u);
  EXPECT_EQ(defaults.max_attributes_per_element, 1024u);

  for (bool empty : {false, true}) {
    EXPECT_EQ(parse_error(nested(256, empty)), "") << empty;
    EXPECT_EQ(parse_error(nested(257, empty)), limit("xmlDepth")) << empty;
  }
  EXPECT_EQ(parse_error(with_attributes(1024)), "");
  EXPECT_EQ(parse_error(with_attributes(1025)), limit("attributesPerElement"));

  ParseLimits small;
  small.max_attribute_bytes = 6;  // "a" + "12345"
  EXPECT_EQ(parse_error("<e a='12345'/>", small), "");
  EXPECT_EQ(parse_error("<e a='123456'/>", small), limit("attributeBytes"));
  EXPECT_EQ(parse_error("<e a='12' b='345'/>", small), limit("attributeBytes"));
  // The limit is per element, not per part.
  EXPECT_EQ(parse_error("<e a='12345'><e a='12345'/></e>", small), "");
}

TEST(XmlLimits, DepthZeroRefusesTheRoot) {
  ParseLimits none;
  none.max_xml_depth = 0;
  EXPECT_EQ(parse_error("<a/>", none), limit("xmlDepth"));
}

// Charges as the parser makes them, counted by hand for "<a x='12'>hi&amp;</a>":
// bytes 21; events start, text, reference, end, end of input = 5;
// text bytes "x"+"12" + "hi" + "&" = 6.
TEST(XmlLimits, CountersChargedByAParse) {
  const std::string_view xml = "<a x='12'>hi&amp;</a>";
  ParseLimits limits;
  ParseBudget budget(limits);
  ASSERT_TRUE(std::holds_alternative<XmlElement>(parse_xml_part(xml, kPart, budget)));
  EXPECT_EQ(budget.xml_bytes, 21u);
  EXPECT_EQ(budget.xml_events, 5u);
  EXPECT_EQ(budget.xml_text_bytes, 6u);

  struct Case {
    uint64_t ParseLimits::*field;
    uint64_t exact;
    const char* name;
  };
  const Case cases[] = {
      {&ParseLimits::max_xml_bytes, 21, "xmlBytes"},
      {&ParseLimits::max_xml_events, 5, "xmlEvents"},
      {&ParseLimits::max_xml_text_bytes, 6, "xmlTextBytes"},
  };
  for (const Case& c : cases) {
    ParseLimits exact;
    exact.*c.field = c.exact;
    EXPECT_EQ(parse_error(xml, exact), "") << c.name;
    ParseLimits short_by_one;
    short_by_one.*c.field = c.exact - 1;
    EXPECT_EQ(parse_error(xml, short_by_one), limit(c.name)) << c.name;
  }
}

TEST(XmlLimits, FailedParseStillChargesEveryEvent) {
  ParseLimits limits;
  ParseBudget budget(limits);
  // Declaration, white space and end of input.
  auto result = parse_xml_part("<?xml version='1.0'?>\n", kPart, budget);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(result));
  EXPECT_EQ(budget.xml_events, 3u);
}

TEST(XmlLimits, ByteLimitIsCheckedBeforeTokenizing) {
  ParseLimits limits;
  limits.max_xml_bytes = 3;
  ParseBudget budget(limits);
  auto result = parse_xml_part("<a/>", kPart, budget);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(result));
  EXPECT_EQ(std::get<opc::PackageError>(result).display(), limit("xmlBytes"));
  EXPECT_EQ(budget.xml_events, 0u);
  EXPECT_EQ(budget.xml_bytes, 4u);  // charges are not taken back
}

TEST(XmlLimits, CountersArePackageWide) {
  ParseLimits limits;
  limits.max_xml_bytes = 8;
  ParseBudget budget(limits);
  EXPECT_TRUE(std::holds_alternative<XmlElement>(parse_xml_part("<a/>", "first.xml", budget)));
  EXPECT_TRUE(std::holds_alternative<XmlElement>(parse_xml_part("<b/>", "second.xml", budget)));
  auto third = parse_xml_part("<c/>", "third.xml", budget);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(third));
  EXPECT_EQ(std::get<opc::PackageError>(third).display(), "PPTX resource limit xmlBytes exceeded in third.xml");
}

TEST(XmlLimits, ReaderCountersAdmitExactlyTheLimitAcrossParts) {
  using Counter = PackageStatus (*)(ParseBudget&, std::string_view);
  struct Case {
    Counter count;
    uint64_t ParseLimits::*field;
    const char* name;
  };
  const Case cases[] = {
      {count_shape, &ParseLimits::max_shapes, "shapes"},
      {count_run, &ParseLimits::max_runs, "runs"},
      {count_comment, &ParseLimits::max_comments, "comments"},
      {count_paragraph, &ParseLimits::max_paragraphs, "paragraphs"},
      {count_relationship, &ParseLimits::max_relationships, "relationships"},
  };
  for (const Case& c : cases) {
    ParseLimits limits;
    limits.*c.field = 5;
    ParseBudget budget(limits);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(c.count(budget, i < 3 ? "ppt/slides/slide1.xml" : "ppt/slides/slide2.xml")) << c.name;
    }
    auto error = c.count(budget, "ppt/slides/slide3.xml");
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->display(), std::string("PPTX resource limit ") + c.name + " exceeded in ppt/slides/slide3.xml");
  }
}

TEST(XmlLimits, DefaultShapeLimitAdmitsOneHundredThousand) {
  ParseLimits limits;
  ParseBudget budget(limits);
  for (int i = 0; i < 100000; ++i) ASSERT_FALSE(count_shape(budget, i % 2 ? "s1.xml" : "s2.xml"));
  EXPECT_TRUE(count_shape(budget, "s2.xml"));
}

TEST(XmlLimits, ChargeOverflowIsALimitError) {
  uint64_t counter = UINT64_MAX - 1;
  EXPECT_FALSE(charge(counter, 1, UINT64_MAX, "xmlBytes", "p"));
  auto error = charge(counter, 1, UINT64_MAX, "xmlBytes", "p");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->display(), "PPTX resource limit xmlBytes exceeded in p");
}

}  // namespace
}  // namespace vmq::pptx

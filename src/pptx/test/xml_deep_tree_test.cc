// Trees far deeper than any stack could recurse through: the depth limit comes
// from the caller, so walks, copies, serialisation and destruction must not
// recurse.
#include <gtest/gtest.h>

#include <string>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx {
namespace {

constexpr size_t kDepth = 1'000'000;

std::string deep_document(size_t depth) {
  std::string xml;
  xml.reserve(depth * 8);
  for (size_t i = 0; i < depth; ++i) xml += "<e>";
  xml += "x";
  for (size_t i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

TEST(XmlDeepTree, EveryOperationSurvivesAMillionLevels) {
  const std::string xml = deep_document(kDepth);
  ParseLimits limits;
  limits.max_xml_depth = UINT64_MAX;
  ParseBudget budget(limits);
  auto parsed = parse_xml_part(xml, testing::kPart, budget);
  ASSERT_TRUE(std::holds_alternative<XmlElement>(parsed));
  XmlElement root = std::get<XmlElement>(std::move(parsed));

  std::string text;
  collect_text(root, text);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(find_descendants(root, "e").size(), kDepth - 1);
  EXPECT_EQ(element_to_string(root), xml);

  XmlElement copy = root;
  EXPECT_TRUE(copy == root);
  XmlElement* innermost = &copy;
  while (!innermost->children.empty() && innermost->children[0].is_element())
    innermost = innermost->children[0].as_element();
  innermost->children[0] = XmlNode(std::string("y"));
  EXPECT_FALSE(copy == root);

  copy = root;  // assignment releases the old tree iteratively too
  EXPECT_TRUE(copy == root);
  // Both trees are destroyed here.
}

}  // namespace
}  // namespace vmq::pptx

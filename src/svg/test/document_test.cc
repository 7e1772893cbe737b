/*
 * Feeds short markup strings to parse_svg_document and checks either the node tree or the refusal
 * code. Nodes sit in one list, doc.nodes, and name their children by index, so the tests walk down
 * from the root through that list.
 */
#include "svg/document.h"

#include <gtest/gtest.h>

namespace vmq::svg {
namespace {

TEST(Document, ResolvesNamespacesAndDropsDeclarations) {
  const auto parsed = parse_svg_document(
      "<?xml version='1.0'?>\n<s:svg xmlns:s='http://www.w3.org/2000/svg' "
      "xmlns:xl='http://www.w3.org/1999/xlink'><s:use xl:href='#a' xml:space='preserve' w='&lt;1&#65;'/>"
      "<g xmlns='urn:x'><s:title>t&amp;u</s:title></g></s:svg>");
  // Stops the test on a refusal, since the lines below index into the tree.
  ASSERT_EQ(parsed.code, kAccepted);
  const auto& doc = parsed.document;
  const auto& root = doc.root_element();
  EXPECT_EQ(root.local, "svg");
  EXPECT_EQ(root.ns, kSvgNamespace);
  EXPECT_TRUE(root.attributes.empty());  // namespace declarations are not attributes
  ASSERT_EQ(root.children.size(), 2u);
  const auto& use = doc.nodes[root.children[0]];
  ASSERT_EQ(use.attributes.size(), 3u);
  EXPECT_EQ(use.attributes[0].ns, kXlinkNamespace);
  EXPECT_EQ(use.attributes[1].ns, kXmlNamespace);
  // The lt entity becomes < and character reference 65 becomes A, so the value holds decoded text.
  EXPECT_EQ(use.attributes[2].value, "<1A");
  const auto& g = doc.nodes[root.children[1]];
  EXPECT_EQ(g.ns, "urn:x");
  const auto& title = doc.nodes[g.children[0]];
  // The prefix s is declared on the root and still holds inside g, whose default namespace applies
  // only to unprefixed names.
  EXPECT_EQ(title.ns, kSvgNamespace);
  EXPECT_EQ(doc.nodes[title.children[0]].text, "t&u");
}

TEST(Document, Refusals) {
  struct Case {
    const char* text;
    SvgRejection code;
  } cases[] = {
      {"<!DOCTYPE svg><svg/>", SvgRejection::Declaration},
      {"<!DOCTYPE svg [<!ENTITY a 'x'>]><svg>&a;</svg>", SvgRejection::Declaration},
      {"<svg>&a;</svg>", SvgRejection::Malformed},
      {"<svg><p:g/></svg>", SvgRejection::Malformed},
      {"<svg></g>", SvgRejection::Malformed},
      {"<svg/><svg/>", SvgRejection::Malformed},
      {"<svg a='1' a='2'/>", SvgRejection::Malformed},
      {"", SvgRejection::Malformed},
      {"<svg>", SvgRejection::Malformed},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_svg_document(c.text).code, c.code) << c.text;
}

}  // namespace
}  // namespace vmq::svg

#include <gtest/gtest.h>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx {
namespace {

using testing::parse_ok;

TEST(XmlQueries, LocalName) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a:b:c", "c"}, {"a:", ""}, {":x", "x"}, {"plain", "plain"}, {"", ""},
  };
  for (auto [qualified, local] : cases) EXPECT_EQ(local_name(qualified), local) << qualified;
}

TEST(XmlQueries, FindChildByLocalNameSkipsTextAndGrandchildren) {
  XmlElement root = parse_ok("<x>text<a:off v='1'><b/></a:off><off v='2'/></x>");
  const XmlElement* off = find_child(root, "off");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->name, "a:off");
  EXPECT_EQ(find_child(root, "a:off"), nullptr);
  EXPECT_EQ(find_child(root, "b"), nullptr);
  XmlElement* mutable_off = find_child_mut(root, "off");
  ASSERT_EQ(mutable_off, root.children[1].as_element());
}

TEST(XmlQueries, AttributesByQualifiedAndLocalName) {
  XmlElement only_prefixed = parse_ok("<e r:id='rId1'/>");
  EXPECT_EQ(get_attribute(only_prefixed, "id"), nullptr);
  ASSERT_NE(get_attribute_local(only_prefixed, "id"), nullptr);
  EXPECT_EQ(*get_attribute_local(only_prefixed, "id"), "rId1");
  EXPECT_EQ(*get_attribute(only_prefixed, "r:id"), "rId1");

  XmlElement both = parse_ok("<e x='plain' a:x='prefixed'/>");
  EXPECT_EQ(*get_attribute_local(both, "x"), "prefixed");  // "a:x" sorts before "x"
  EXPECT_EQ(*get_attribute(both, "x"), "plain");
}

TEST(XmlQueries, CollectTextInDocumentOrder) {
  XmlElement word = parse_ok("<t>hel<b>l</b>o<c/></t>");
  std::string text = "[";
  collect_text(word, text);
  EXPECT_EQ(text, "[hello");
  XmlElement none = parse_ok("<t a='v'><b/></t>");
  std::string empty;
  collect_text(none, empty);
  EXPECT_EQ(empty, "");
}

TEST(XmlQueries, FindDescendantsInPreOrderWithoutTheStart) {
  XmlElement tree = parse_ok(
      "<p:sp id='0'><p:grpSp><p:sp id='1'><p:sp id='2'/></p:sp><p:grpSp><a:sp id='3'/><sp id='4'/></p:grpSp>"
      "</p:grpSp><p:sp id='5'/></p:sp>");
  std::vector<std::string> ids;
  for (const XmlElement* found : find_descendants(tree, "sp")) ids.push_back(get_attribute(*found, "id")->str());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST(XmlQueries, EditsKeepByteOrder) {
  XmlElement element("a:off");
  set_attribute(element, "z", "1");
  set_attribute(element, "a", "2");
  set_attribute_owned(element, "m", std::string("3"));
  set_attribute(element, "z", "4");  // replaced, not added
  ASSERT_EQ(element.attributes.size(), 3u);
  EXPECT_EQ(element.attributes[0].name, "a");
  EXPECT_EQ(element.attributes[2].name, "z");
  EXPECT_EQ(element.attributes[2].value, "4");

  XmlElement built = with_attribute_value(
      with_attribute_owned(with_attribute(XmlElement("p:cm"), "idx", "1"), "authorId", std::string("0")),
      "xmlns:p", "urn:p");
  EXPECT_EQ(element_to_string(built), "<p:cm authorId=\"0\" idx=\"1\" xmlns:p=\"urn:p\"/>");
}

TEST(XmlQueries, ParagraphPlainText) {
  XmlElement paragraph = parse_ok(
      "<a:p><a:pPr/><a:r><a:rPr/><a:t>a</a:t></a:r><a:br/><a:fld id='x'><a:t>3</a:t></a:fld>"
      "<a:r><a:rPr/></a:r>stray<a:endParaRPr/></a:p>");
  EXPECT_EQ(paragraph_plain_text(paragraph.children), "a\n3");
  XmlElement run = parse_ok("<a:r><a:t>x</a:t><t>y</t><a:u>z</a:u></a:r>");
  EXPECT_EQ(text_of_named_children(run.children, "t"), "xy");
  EXPECT_EQ(text_of_named_children(run.children, "none"), "");
}

}  // namespace
}  // namespace vmq::pptx

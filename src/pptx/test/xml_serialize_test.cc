#include <gtest/gtest.h>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx {
namespace {

using testing::parse_ok;

TEST(XmlSerialize, EscapingByMode) {
  struct Case {
    std::string_view input;
    std::string text;
    std::string attribute;
  };
  const Case cases[] = {
      {"\"\t\n&", "\"\t\n&amp;", "&quot;&#x9;&#xA;&amp;"},
      {"<>", "&lt;&gt;", "&lt;&gt;"},
      {"\r", "&#xD;", "&#xD;"},
      {"it's \xC3\xA9", "it's \xC3\xA9", "it's \xC3\xA9"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string text, attribute;
    escape_xml(c.input, EscapeMode::Text, text);
    escape_xml(c.input, EscapeMode::AttributeValue, attribute);
    EXPECT_EQ(text, c.text) << c.input;
    EXPECT_EQ(attribute, c.attribute) << c.input;
  }
}

TEST(XmlSerialize, ElementForms) {
  EXPECT_EQ(element_to_string(XmlElement("a:ext")), "<a:ext/>");
  XmlElement with_empty_text("a:t");
  with_empty_text.children.emplace_back(std::string());
  EXPECT_EQ(element_to_string(with_empty_text), "<a:t></a:t>");
  XmlElement ordered("e");
  ordered.attributes.set("z", "1");
  ordered.attributes.set("a", "2");
  EXPECT_EQ(element_to_string(ordered), "<e a=\"2\" z=\"1\"/>");
}

TEST(XmlSerialize, DocumentDeclarationIsFixed) {
  const std::string document = serialize_xml_document(XmlElement("p:sld"));
  EXPECT_EQ(kXmlDeclaration.size(), 57u);
  EXPECT_EQ(document, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<p:sld/>");
}

TEST(XmlSerialize, RoundTripKeepsElementsAttributesAndText) {
  struct Case {
    std::string_view input;
    std::string output;
  };
  const Case cases[] = {
      {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n<!-- c --><?pi?>"
       "<p:sld xmlns:p='urn:p' b='2' a='1'><p:cSld><a:t>x &amp; y</a:t><a:t><![CDATA[<b>]]></a:t></p:cSld></p:sld>",
       "<p:sld a=\"1\" b=\"2\" xmlns:p=\"urn:p\"><p:cSld><a:t>x &amp; y</a:t><a:t>&lt;b&gt;</a:t></p:cSld></p:sld>"},
      {"<a>\n  <b v='&#9;&#10;&#13;'/>\r\n</a>", "<a>\n  <b v=\"&#x9;&#xA;&#xD;\"/>&#xD;\n</a>"},
      {"<a v='&quot;&apos;'>&quot;&apos;&gt;</a>", "<a v=\"&quot;'\">\"'&gt;</a>"},
      {"<a></a>", "<a/>"},
  };
  for (const Case& c : cases) {
    const std::string once = element_to_string(parse_ok(c.input));
    EXPECT_EQ(once, c.output) << c.input;
    // The output reads back to the same tree.
    EXPECT_EQ(element_to_string(parse_ok(once)), once) << c.input;
  }
}

}  // namespace
}  // namespace vmq::pptx

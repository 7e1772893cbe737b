#include <gtest/gtest.h>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx {
namespace {

using testing::describe_children;
using testing::limit;
using testing::malformed;
using testing::parse_error;
using testing::parse_ok;
using testing::unsafe;

TEST(XmlParse, RefusalsAndTheirTexts) {
  const std::string dtd = unsafe("DTD/entity declarations are forbidden");
  const std::string entity = unsafe("non-predefined or illegal entity reference");
  struct Case {
    const char* what;
    std::string_view input;
    std::string expected;
  };
  const Case cases[] = {
      {"empty input", "", malformed(0, "XML part must have exactly one root element")},
      {"declaration only", "<?xml version=\"1.0\"?>\n  ", malformed(24, "XML part must have exactly one root element")},
      {"comment only", "<!-- c -->", malformed(10, "XML part must have exactly one root element")},
      {"two empty roots", "<a/><b/>", malformed(0, "multiple root elements")},
      {"second root after text", "<a></a>\n<b></b>", malformed(0, "multiple root elements")},
      {"letter after root", "<a/>x", malformed(5, "text outside root element")},
      {"letter before root", "x<a/>", malformed(1, "text outside root element")},
      {"reference after root", "<a/>&amp;", malformed(9, "text outside root element")},
      {"unclosed root", "<a><b></b>", malformed(10, "unclosed element")},
      {"stray end tag", "</a>", malformed(4, "unexpected closing element")},
      {"mismatched end tag", "<a></b>", malformed(7, "end tag </b> does not match start tag <a>")},
      {"duplicate attribute", "<a x='1' x=\"2\"/>", malformed(16, "duplicate attribute x")},
      {"attribute without value", "<a x/>", malformed(6, "attribute x has no value")},
      {"unquoted attribute", "<a x=1/>", malformed(8, "value of attribute x is not quoted")},
      {"unclosed start tag", "<a x='>'", malformed(8, "unclosed start tag <a>")},
      {"ampersand without semicolon", "<a>a & b</a>", malformed(6, "entity reference not terminated by ';'")},
      {"doctype", "<!DOCTYPE a><a/>", dtd},
      {"doctype without declarations inside root", "<a><!DOCTYPE a></a>", dtd},
      {"doctype with internal subset", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", dtd},
      {"entity declaration", "<a><!ENTITY e 'x'></a>", dtd},
      {"undeclared named entity", "<a>&nbsp;</a>", entity},
      {"named entity with wrong case", "<a>&AMP;</a>", entity},
      {"character reference to 0", "<a>&#0;</a>", malformed(7, "invalid character reference &#0;")},
      {"hex reference to 0", "<a>&#x0;</a>", malformed(8, "invalid character reference &#x0;")},
      {"surrogate reference", "<a>&#xD800;</a>", malformed(11, "invalid character reference &#xD800;")},
      {"reference above 10FFFF", "<a>&#x110000;</a>", malformed(13, "invalid character reference &#x110000;")},
      {"reference without digits", "<a>&#x;</a>", malformed(7, "invalid character reference &#x;")},
      {"character reference to 1", "<a>&#1;</a>", entity},
      {"character reference to B", "<a>&#xB;</a>", entity},
      {"character reference to FFFE", "<a>&#xFFFE;</a>", entity},
      {"character reference to FFFF", "<a>&#xFFFF;</a>", entity},
      {"unknown entity in attribute is malformed", "<a v='&nbsp;'/>", malformed(15, "unknown entity &nbsp; in attribute value")},
      {"zero reference in attribute", "<a v='&#0;'/>", malformed(13, "invalid character reference &#0;")},
      {"open reference in attribute", "<a v='&amp'/>",
       malformed(13, "entity reference in attribute value not terminated by ';'")},
      {"invalid UTF-8 in text", "<a>\xC3\x28</a>", malformed(5, "invalid UTF-8 byte sequence")},
      {"overlong UTF-8 in name", "<a\xC0\xAF/>", malformed(6, "invalid UTF-8 byte sequence")},
      {"unknown encoding", "<?xml version='1.0' encoding='klingon'?><a/>", malformed(40, "unsupported encoding 'klingon'")},
      {"undefined byte in declared encoding", "<?xml version='1.0' encoding='iso-8859-3'?><a>\xA5</a>",
       malformed(47, "byte 0xA5 is undefined in iso-8859-3")},
      {"UTF-16 byte-order mark", "\xFF\xFE<\0a\0/\0>\0", malformed(0, "UTF-16 encoded parts are not supported")},
      {"unterminated comment", "<a><!-- x</a>", malformed(13, "unterminated comment")},
      {"unterminated CDATA", "<a><![CDATA[x</a>", malformed(17, "unterminated CDATA section")},
      {"lone less-than", "<a>1 < 2</a>", malformed(6, "invalid character after '<'")},
      {"less-than in attribute value", "<a v='<'/>", malformed(10, "'<' in the value of attribute v")},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_error(c.input), c.expected) << c.what;
}

TEST(XmlParse, AcceptedShapesOfInput) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string children;  // describe_children of the root
  };
  const Case cases[] = {
      {"references split text", "<a>&lt;a&gt;</a>", "\"<\" \"a\" \">\""},
      {"run, reference, run", "<a>x&amp;y</a>", "\"x\" \"&\" \"y\""},
      {"white space between children kept", "<a>\n  <b/>\n</a>", "\"\n  \" <b> \"\n\""},
      {"carriage return kept in text", "<a>x\r\ny</a>", "\"x\r\ny\""},
      {"CDATA keeps markup characters", "<a><![CDATA[<b>&amp;</b>]]></a>", "\"<b>&amp;</b>\""},
      {"empty CDATA is an empty text node", "<a><![CDATA[]]></a>", "\"\""},
      {"comments and instructions leave no node", "<a><!-- c --><?pi x?>t</a>", "\"t\""},
      {"emoji reference", "<a>&#x1F600;</a>", "\"\xF0\x9F\x98\x80\""},
      {"decimal reference", "<a>&#65;</a>", "\"A\""},
      {"no-break space after root", "<a/>\xC2\xA0", ""},
      {"white space and references around root", "\n<a/>&#32;\t", ""},
      {"byte-order mark", "\xEF\xBB\xBF<a>x</a>", "\"x\""},
      {"end tag with trailing space", "<a><b></b ></a>", "<b>"},
      {"comment not checked for double dash", "<a><!-- a -- b --></a>", ""},
      {"windows-1252 by declaration", "<?xml version='1.0' encoding='windows-1252'?><a>\x80\xE9</a>",
       "\"\xE2\x82\xAC\xC3\xA9\""},
      {"latin1 label means windows-1252", "<?xml version=\"1.0\" encoding=\" Latin1 \"?><a>\x93</a>",
       "\"\xE2\x80\x9C\""},
      {"iso-8859-15 euro sign", "<?xml version='1.0' encoding='ISO-8859-15'?><a>\xA4</a>", "\"\xE2\x82\xAC\""},
      {"koi8-u by declaration", "<?xml version='1.0' encoding='koi8-u'?><a>\xC1\xAE</a>", "\"\xD0\xB0\xD1\x9E\""},
      {"utf-16 label without byte-order mark reads as UTF-8", "<?xml version='1.0' encoding='utf-16'?><a>\xC3\xA9</a>",
       "\"\xC3\xA9\""},
      {"byte-order mark wins over the declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1252'?><a>\xC3\xA9</a>",
       "\"\xC3\xA9\""},
      {"utf-8 label", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>", "\"\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    XmlElement root = parse_ok(c.input);
    EXPECT_EQ(describe_children(root), c.children) << c.what;
  }
}

TEST(XmlParse, ElementNamesAndAttributes) {
  XmlElement root = parse_ok("<p:sp z='1' a=\"2\" xmlns:p='urn:p' r:id='rId1'><a:t/></p:sp>");
  EXPECT_EQ(root.name, "p:sp");
  std::vector<std::string> names;
  for (const XmlAttribute& attribute : root.attributes) names.push_back(attribute.name.str() + "=" + attribute.value.str());
  EXPECT_EQ(names, (std::vector<std::string>{"a=2", "r:id=rId1", "xmlns:p=urn:p", "z=1"}));
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.children[0].as_element()->name, "a:t");
}

TEST(XmlParse, AttributeValueNormalisation) {
  struct Case {
    std::string_view input;
    std::string value;
  };
  const Case cases[] = {
      {"<a v='x&#9;y'/>", "x\ty"},         // a referenced tab stays a tab
      {"<a v='x\ty'/>", "x y"},            // a literal tab becomes a space
      {"<a v='x\ny'/>", "x y"},
      {"<a v='x\r\ny'/>", "x y"},          // CR LF is one space
      {"<a v='x\r\ry'/>", "x  y"},
      {"<a v='&lt;&gt;&amp;&apos;&quot;'/>", "<>&'\""},
      {"<a v='&#1;'/>", "\x01"},          // no XML-character test in attribute values
      {"<a v=\"it's\"/>", "it's"},
      {"<a v=''/>", ""},
  };
  for (const Case& c : cases) {
    XmlElement root = parse_ok(c.input);
    const XmlString* value = root.attributes.find("v");
    ASSERT_NE(value, nullptr) << c.input;
    EXPECT_EQ(*value, c.value) << c.input;
  }
}

TEST(XmlParse, PositionsCountFromAfterByteOrderMark) {
  EXPECT_EQ(parse_error("\xEF\xBB\xBF<a/>x"), malformed(5, "text outside root element"));
}

}  // namespace
}  // namespace vmq::pptx

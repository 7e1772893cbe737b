// The fast paths of tag reading: end tags compared a word at a time, and
// plain attribute lists charged at once. Each must fail exactly where, and
// charge exactly what, a byte-by-byte and attribute-by-attribute read would.
#include <gtest/gtest.h>

#include <string>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/parse_budget.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx {
namespace {

using testing::kPart;
using testing::limit;
using testing::malformed;
using testing::parse_error;
using testing::parse_ok;

TEST(XmlTagScan, EndTagsMatchOnlyTheirOwnNameAtEveryLength) {
  for (size_t length = 1; length <= 10; ++length) {
    const std::string name = std::string("abcdefghij").substr(0, length);
    // With and without room for a whole word after the end tag's name.
    for (const std::string tail : {"", "                "}) {
      const std::string good = "<" + name + "><x/></" + name + ">" + tail;
      EXPECT_EQ(parse_error(good), "") << good;
      for (size_t at = 0; at < length; ++at) {
        std::string other = name;
        other[at] = 'z';
        const std::string bad = "<" + name + "><x/></" + other + ">" + tail;
        const uint64_t after = 2 * length + 9;
        EXPECT_EQ(parse_error(bad),
                  malformed(after, "end tag </" + other + "> does not match start tag <" + name + ">"))
            << bad;
      }
      // A longer or shorter name that shares the prefix.
      const std::string longer = "<" + name + "></" + name + "k>" + tail;
      EXPECT_NE(parse_error(longer), "") << longer;
      if (length > 1) {
        const std::string shorter = "<" + name + "></" + name.substr(0, length - 1) + ">" + tail;
        EXPECT_NE(parse_error(shorter), "") << shorter;
      }
    }
  }
}

TEST(XmlTagScan, AttributeListsChargeAndFailAsOneByOne) {
  // Text bytes of the attributes, one by one: 2, 3, 4 in name order and
  // 4, 2, 3 in the other list.
  const std::string ascending = "<a b='1' c='22' d='333'/>";
  const std::string unordered = "<a d='333' b='1' c='22'/>";
  struct Case {
    uint64_t ParseLimits::*field;
    uint64_t limit_value;
    const char* expected_limit;  // nullptr: parses
    uint64_t charged_ascending;  // xml_text_bytes after the parse
    uint64_t charged_unordered;
  };
  const Case cases[] = {
      {&ParseLimits::max_xml_text_bytes, 9, nullptr, 9, 9},
      {&ParseLimits::max_xml_text_bytes, 8, "xmlTextBytes", 9, 9},
      {&ParseLimits::max_xml_text_bytes, 4, "xmlTextBytes", 5, 6},
      {&ParseLimits::max_xml_text_bytes, 1, "xmlTextBytes", 2, 4},
      {&ParseLimits::max_attribute_bytes, 9, nullptr, 9, 9},
      {&ParseLimits::max_attribute_bytes, 8, "attributeBytes", 5, 6},
      {&ParseLimits::max_attribute_bytes, 2, "attributeBytes", 2, 0},
      {&ParseLimits::max_attributes_per_element, 3, nullptr, 9, 9},
      {&ParseLimits::max_attributes_per_element, 2, "attributesPerElement", 5, 6},
  };
  for (const Case& c : cases) {
    for (const bool in_order : {true, false}) {
      const std::string& xml = in_order ? ascending : unordered;
      ParseLimits limits;
      limits.*c.field = c.limit_value;
      ParseBudget budget(limits);
      auto result = parse_xml_part(xml, kPart, budget);
      const auto* error = std::get_if<opc::PackageError>(&result);
      EXPECT_EQ(error ? error->display() : "", c.expected_limit ? limit(c.expected_limit) : "")
          << xml << " " << c.limit_value;
      EXPECT_EQ(budget.xml_text_bytes, in_order ? c.charged_ascending : c.charged_unordered)
          << xml << " " << c.limit_value;
    }
  }
  // A repeated name after an ordered run is charged up to and with itself.
  ParseLimits limits;
  ParseBudget budget(limits);
  EXPECT_EQ(parse_error("<a b='1' c='2' b='3'/>"), malformed(22, "duplicate attribute b"));
  auto result = parse_xml_part("<a b='1' c='2' b='3'/>", kPart, budget);
  EXPECT_TRUE(std::holds_alternative<opc::PackageError>(result));
  EXPECT_EQ(budget.xml_text_bytes, 6u);
}

// Names and values are scanned in blocks of bytes where the input has room
// and byte by byte near its end. Whatever a name or value holds, at any
// offset from the tag and with or without room after it, the reading is the
// same.
TEST(XmlTagScan, NamesAndValuesReadAlikeAtEveryOffset) {
  struct ValueCase {
    std::string inserted;
    std::string decoded;  // empty: `fault` is the error
    std::string fault;
  };
  const ValueCase value_cases[] = {
      {"&amp;", "&", ""},
      {"\t", " ", ""},
      {"\r\n", " ", ""},
      {"\xC3\xA9", "\xC3\xA9", ""},
      {"'", "'", ""},
      {"<", "", "'<' in the value of attribute k"},
      {"\xFF", "", "invalid UTF-8 byte sequence"},
  };
  for (size_t length = 0; length <= 40; ++length) {
    const std::string run(length, 'v');
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string room : {"", "                    "}) {
        for (const ValueCase& c : value_cases) {
          // The first attribute is plain, so the inserted bytes' kind must
          // come from their own value's scan alone.
          const std::string xml =
              "<r j=\"" + run + "\" k=\"" + run.substr(0, at) + c.inserted + run.substr(at) + "\"/>";
          if (c.decoded.empty()) {
            EXPECT_EQ(parse_error(xml + room), malformed(xml.size(), c.fault)) << xml;
            continue;
          }
          const XmlElement root = parse_ok(xml + room);
          const XmlString* j = root.attributes.find("j");
          const XmlString* k = root.attributes.find("k");
          ASSERT_TRUE(j && k) << xml;
          EXPECT_EQ(*j, run) << xml;
          EXPECT_EQ(*k, run.substr(0, at) + c.decoded + run.substr(at)) << xml;
        }
        // Names: a non-ASCII byte is a name byte, ';' ends the name.
        const std::string name = run.substr(0, at) + "\xC3\xA9" + run.substr(at);
        const XmlElement root = parse_ok("<" + name + " " + name + "=\"1\"/>" + room);
        EXPECT_EQ(root.name, name);
        ASSERT_EQ(root.attributes.size(), 1u);
        EXPECT_EQ(root.attributes[0].name, name);
        const std::string cut = "<r " + run.substr(0, at) + ";" + run.substr(at) + "=\"1\"/>";
        EXPECT_EQ(parse_error(cut + room),
                  malformed(cut.size(), at == 0 ? "invalid attribute name"
                                                : "attribute " + run.substr(0, at) + " has no value"))
            << cut;
      }
    }
  }
}

}  // namespace
}  // namespace vmq::pptx

// A tree straight from the parser owns nothing outside its root's arena:
// every string borrows bytes the arena holds and every list is arena storage.
// The read-only holder of parsed parts frees such a tree without visiting
// its nodes, so anything of its own a node held would leak (LSan) or, once
// the arena is gone, dangle (ASan). Strings taken out of a tree own bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "pptx/test/corpus_xml_parts.h"
#include "pptx/test/xml_test_support.h"
#include "pptx/xml/parsed_tree.h"

namespace vmq::pptx {
namespace {

namespace fs = std::filesystem;

// What owns memory of its own in the tree, as a path of names; empty when
// nothing does.
std::string first_owner(const XmlElement& root) {
  std::vector<const XmlElement*> pending{&root};
  while (!pending.empty()) {
    const XmlElement* element = pending.back();
    pending.pop_back();
    const std::string at = element->name.str();
    if (element->name.owns_bytes()) return at + " (name)";
    if (!element->attributes.empty()) {
      for (const XmlAttribute& attribute : element->attributes) {
        if (attribute.name.owns_bytes() || attribute.value.owns_bytes()) return at + "@" + attribute.name.str();
      }
    }
    if (!element->children.empty() && element->children.owned()) return at + " (child list)";
    for (const XmlNode& node : element->children) {
      if (const XmlString* text = node.as_text()) {
        if (text->owns_bytes()) return at + " (text)";
      } else {
        pending.push_back(node.as_element());
      }
    }
  }
  return {};
}

std::string many_unsorted_attributes(int count) {
  std::string tag = "<r";
  for (int i = count; i > 0; --i) tag += " a" + std::to_string(100 + i) + "=\"v" + std::to_string(i) + "\"";
  return tag + "/>";
}

TEST(XmlParsedTree, HoldsNothingOutsideItsArena) {
  const std::vector<std::string> cases = {
      "<a:t x=\"1\">plain text long enough not to fit a short string</a:t>",
      "<r v=\"a &amp; b &#x41;\">x &lt; y<![CDATA[<raw> & more]]><!-- c --><?pi x?>tail</r>",
      "<r v=\"tab\there\nnew line\">\xC3\xA9t\xC3\xA9</r>",
      "\xEF\xBB\xBF<r b=\"2\" a=\"1\"><c z=\"9\" y=\"8\" x=\"7\"/></r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xE9\">caf\xE9 au lait, long enough</r>",
      "<r>" + many_unsorted_attributes(20) + many_unsorted_attributes(5) + "</r>",
  };
  for (const std::string& xml : cases) {
    ParseLimits limits;
    ParseBudget budget(limits);
    auto parsed = parse_xml_tree(xml, testing::kPart, budget);
    ASSERT_TRUE(std::holds_alternative<ParsedTree>(parsed)) << xml;
    EXPECT_EQ(first_owner(std::get<ParsedTree>(parsed).root()), "") << xml;
  }
}

TEST(XmlParsedTree, OutlivesTheBytesItWasParsedFrom) {
  ParseLimits limits;
  ParseBudget budget(limits);
  auto bytes = std::make_unique<std::string>("<r v=\"a value long enough for the heap\">and a long text too</r>");
  auto parsed = parse_xml_tree(*bytes, testing::kPart, budget);
  bytes.reset();
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  EXPECT_EQ(*root.attributes.find("v"), "a value long enough for the heap");
  EXPECT_EQ(*root.children[0].as_text(), "and a long text too");
}

// A part held in shared bytes is viewed where it lies, not copied, and the
// tree keeps those bytes alive after every other holder lets go (ASan sees a
// read of freed bytes otherwise). Decoded texts still live in the arena.
TEST(XmlParsedTree, ViewsSharedBytesInPlaceAndHoldsThem) {
  ParseLimits limits;
  ParseBudget budget(limits);
  auto bytes = std::make_unique<opc::SharedBytes>(
      std::string("\xEF\xBB\xBF<r v=\"a value long enough for the heap\">a &amp; b, a long text too</r>"));
  const std::string_view input = bytes->view();
  auto parsed = parse_shared_xml_tree(*bytes, testing::kPart, budget);
  bytes.reset();
  ASSERT_TRUE(std::holds_alternative<ParsedTree>(parsed));
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  EXPECT_EQ(first_owner(root), "");
  const XmlString& value = *root.attributes.find("v");
  EXPECT_EQ(value, "a value long enough for the heap");
  EXPECT_GE(value.view().data(), input.data());
  EXPECT_LE(value.view().data() + value.view().size(), input.data() + input.size());
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(*root.children[0].as_text(), "a ");
  EXPECT_EQ(*root.children[1].as_text(), "&");
  EXPECT_EQ(*root.children[2].as_text(), " b, a long text too");
  // Moved, the holder takes the bytes along.
  std::optional<ParsedTree> moved;
  {
    auto again = parse_shared_xml_tree(opc::SharedBytes(std::string("<r v=\"another value long enough\"/>")),
                                testing::kPart, budget);
    moved.emplace(std::move(std::get<ParsedTree>(again)));
  }
  EXPECT_EQ(*moved->root().attributes.find("v"), "another value long enough");
}

TEST(XmlParsedTree, StringsTakenOutOfATreeOwnTheirBytes) {
  XmlString copied, moved, text;
  XmlElement element;
  {
    XmlElement root = testing::parse_ok("<r name=\"borrowed from the tree's arena\"><c/>text of the tree</r>");
    copied = *root.attributes.find("name");
    moved = std::move(*root.attributes.find("name"));
    text = std::move(*root.children[1].as_text());
    element = *root.children[0].as_element();
    XmlString relocated;
    relocated.relocate_from(root.name);
    EXPECT_FALSE(relocated.owns_bytes());  // still a view, of the same tree
    EXPECT_EQ(relocated, "r");
    root.name.relocate_from(relocated);
  }
  EXPECT_TRUE(copied.owns_bytes() && moved.owns_bytes() && text.owns_bytes() && element.name.owns_bytes());
  EXPECT_EQ(copied, "borrowed from the tree's arena");
  EXPECT_EQ(moved, "borrowed from the tree's arena");
  EXPECT_EQ(text, "text of the tree");
  EXPECT_EQ(element.name, "c");
}

TEST(XmlParsedTree, CorpusPartsHoldNothingOutsideTheirArena) {
  size_t parts = 0;
  const bool found = testing::for_each_corpus_xml_part(
      [&](const fs::path& deck, std::string_view path, std::string_view text) {
        ParseLimits limits;
        ParseBudget budget(limits);
        auto parsed = parse_xml_tree(text, path, budget);
        if (!std::holds_alternative<ParsedTree>(parsed)) return;
        ++parts;
        EXPECT_EQ(first_owner(std::get<ParsedTree>(parsed).root()), "") << deck.filename() << " " << path;
      });
  if (!found) GTEST_SKIP() << "shared corpus not found at " << testing::corpus_directory();
  EXPECT_GT(parts, 0u);
}

}  // namespace
}  // namespace vmq::pptx

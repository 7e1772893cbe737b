// Parsed trees keep their arrays in an arena owned by the root. Whatever is
// done to such a tree (elements moved out, lists grown, subtrees swapped,
// the root moved into another tree) must leave every tree valid and equal to
// what the same edit gives on a tree built by hand; ASan checks the rest.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx {
namespace {

using testing::parse_ok;

constexpr std::string_view kDeck =
    R"(<p:sld b="2" a="1"><p:cSld><a:t>some text long enough for the heap</a:t><a:br/></p:cSld>)"
    R"(<p:clrMapOvr x="{00000000-0000-0000-0000-000000000000}"><a:masterClrMapping/></p:clrMapOvr></p:sld>)";

XmlElement& child(XmlElement& element, size_t i) { return *element.children[i].as_element(); }

TEST(XmlArenaTree, ElementMovedOutOutlivesItsTree) {
  XmlElement kept;
  {
    XmlElement root = parse_ok(kDeck);
    kept = std::move(child(root, 0));
    // A move leaves nothing behind, as it did with heap arrays.
    EXPECT_TRUE(child(root, 0).name.empty() && child(root, 0).children.empty() &&
                child(root, 0).attributes.empty());
    XmlNode node = std::move(root.children[1]);
    EXPECT_EQ(element_to_string(*node.as_element()), element_to_string(*parse_ok(kDeck).children[1].as_element()));
  }
  EXPECT_EQ(element_to_string(kept), "<p:cSld><a:t>some text long enough for the heap</a:t><a:br/></p:cSld>");
}

TEST(XmlArenaTree, ListsMovedOutOutliveTheirTree) {
  XmlNodes nodes;
  XmlAttributes attributes;
  {
    XmlElement root = parse_ok(kDeck);
    nodes = std::move(root.children);
    attributes = std::move(root.attributes);
  }
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].as_element()->attributes[0].value, "{00000000-0000-0000-0000-000000000000}");
  ASSERT_NE(attributes.find("b"), nullptr);
  EXPECT_EQ(*attributes.find("b"), "2");
}

TEST(XmlArenaTree, EditsGiveTheSameTreeAsOnAHandBuiltCopy) {
  // The same edits on the parsed tree and on a heap copy of it.
  const auto edit = [](XmlElement& root) {
    XmlElement& body = child(root, 0);
    for (int i = 0; i < 9; ++i) body.children.emplace_back(XmlElement("a:r" + std::to_string(i)));
    body.children.push_back(body.children[0]);  // an item of the list itself
    body.children.erase(body.children.begin() + 1);
    body.children.insert(body.children.begin(), XmlNode(std::string("lead")));
    root.attributes.set("c", "3");
    root.attributes.set("0", "first");
    child(root, 1).attributes.set("x", "replaced");
    std::swap(root.children[0], root.children[1]);
    XmlElement& mapping = child(child(root, 0), 0);
    mapping.children.emplace_back(std::string("inside"));
  };
  XmlElement parsed = parse_ok(kDeck);
  XmlElement built = parsed;  // heap arrays throughout
  edit(parsed);
  edit(built);
  EXPECT_TRUE(parsed == built);
  EXPECT_EQ(element_to_string(parsed), element_to_string(built));
  EXPECT_EQ(element_to_string(parsed),
            R"(<p:sld 0="first" a="1" b="2" c="3"><p:clrMapOvr x="replaced"><a:masterClrMapping>inside)"
            R"(</a:masterClrMapping></p:clrMapOvr><p:cSld>lead<a:t>some text long enough for the heap</a:t><a:r0/>)"
            R"(<a:r1/><a:r2/><a:r3/><a:r4/><a:r5/><a:r6/><a:r7/><a:r8/><a:t>some text long enough for the heap</a:t>)"
            R"(</p:cSld></p:sld>)");
}

TEST(XmlArenaTree, DescendantAssignedOverItsAncestor) {
  XmlElement root = parse_ok(kDeck);
  root = std::move(child(child(root, 1), 0));
  EXPECT_EQ(element_to_string(root), "<a:masterClrMapping/>");
  XmlElement other = parse_ok(kDeck);
  other = child(other, 0);  // copy-assigned from inside itself
  EXPECT_EQ(element_to_string(other), "<p:cSld><a:t>some text long enough for the heap</a:t><a:br/></p:cSld>");
}

TEST(XmlArenaTree, ParsedRootsNestedInOtherTrees) {
  // Parsed roots moved into a hand-built tree and into another parsed tree:
  // each keeps its arena until its whole subtree is gone.
  XmlElement outer("outer");
  outer.children.emplace_back(parse_ok(kDeck));
  XmlElement parsed = parse_ok("<wrap><in/></wrap>");
  child(parsed, 0).children.emplace_back(parse_ok(kDeck));
  outer.children.emplace_back(std::move(parsed));
  for (int i = 0; i < 20; ++i) outer.children.emplace_back(parse_ok("<n><m/></n>"));  // grows, moving roots
  EXPECT_EQ(element_to_string(child(child(child(outer, 1), 0), 0)), element_to_string(parse_ok(kDeck)));
  XmlElement copy = outer;
  EXPECT_TRUE(copy == outer);
  XmlElement moved = std::move(outer);
  EXPECT_TRUE(copy == moved);
}

TEST(XmlArenaTree, FailedParsesReleaseWhatTheyBuilt) {
  // Errors after arrays were taken from the arena: unclosed elements,
  // a second root, a fault deep inside.
  EXPECT_FALSE(testing::parse_error("<a><b x='1'><c/></b>").empty());
  EXPECT_FALSE(testing::parse_error("<a><b x='1'><c/></b></a><d><e/></d>").empty());
  EXPECT_FALSE(testing::parse_error("<a><b x='1'><c/></b><d><e y='1' y='2'/></d></a>").empty());
}

TEST(XmlArenaTree, WideLevelsBuiltWhileTheirParentsWait) {
  // Many siblings on every level, texts among them, so that nodes wait in
  // bulk for their parents to end; attributes written out of order come
  // back in name order. Parsed by copy and in place, failing at the very end.
  std::string input = "<r z=\"1\" a=\"2\">";
  std::string expected = "<r a=\"2\" z=\"1\">";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    input += "<a:p n=\"" + n + "\" b=\"x\">t" + n;
    expected += "<a:p b=\"x\" n=\"" + n + "\">t" + n;
    for (int j = 0; j < 4; ++j) {
      const std::string run = "<a:r><a:t>" + std::to_string(j) + "</a:t><a:br/></a:r>";
      input += run;
      expected += run;
    }
    input += "</a:p>";
    expected += "</a:p>";
  }
  input += "tail</r>";
  expected += "tail</r>";
  EXPECT_EQ(element_to_string(parse_ok(input)), expected);
  ParseLimits limits;
  ParseBudget budget(limits);
  auto held = parse_xml_tree(input, testing::kPart, budget);
  ASSERT_TRUE(std::holds_alternative<ParsedTree>(held));
  EXPECT_EQ(element_to_string(std::get<ParsedTree>(held).root()), expected);
  EXPECT_FALSE(testing::parse_error(input + "<r/>").empty());
}

}  // namespace
}  // namespace vmq::pptx

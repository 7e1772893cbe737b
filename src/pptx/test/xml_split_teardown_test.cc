// A tree torn down in pieces on several threads: the pieces free what their
// subtrees own (long strings, grown lists, trees moved in with their own
// arena) and the rest of the tree goes down afterwards. ASan reports any
// double free or leak; the choice of subtrees is checked on its own.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/split_teardown.h"

namespace vmq::pptx {
namespace {

using testing::parse_ok;

std::string shape_tree(int shapes) {
  std::string xml = "<p:sld><p:cSld><p:spTree>";
  for (int i = 0; i < shapes; ++i)
    xml += "<p:sp id=\"" + std::to_string(i) + "\"><a:t>a text long enough to live on the heap</a:t><a:x/></p:sp>";
  return xml + "</p:spTree></p:cSld><p:clrMapOvr/></p:sld>";
}

TEST(XmlSplitTeardown, TakesTheShallowestLevelThatIsWideEnough) {
  XmlElement root = parse_ok(shape_tree(70));
  // sld > (cSld, clrMapOvr) > spTree > 70 sp > 140 children.
  EXPECT_EQ(teardown_frontier(root, 2).size(), 2u);
  const std::vector<XmlElement*> shapes = teardown_frontier(root, 64);
  ASSERT_EQ(shapes.size(), 70u);
  EXPECT_EQ(shapes.front()->name, "p:sp");
  EXPECT_EQ(teardown_frontier(root, 100).size(), 140u);
  EXPECT_TRUE(teardown_frontier(root, 141).empty());  // the tree ends first
  XmlElement leaf = parse_ok("<a:t>x</a:t>");
  EXPECT_TRUE(teardown_frontier(leaf, 1).empty());    // a text child only
}

TEST(XmlSplitTeardown, PiecesOnSeveralThreadsThenTheRest) {
  XmlElement root = parse_ok(shape_tree(200));
  std::vector<XmlElement*> shapes = teardown_frontier(root, 64);
  ASSERT_EQ(shapes.size(), 200u);
  // Some subtrees own more than arena storage: a grown list, and a whole
  // parsed tree moved in with its arena.
  shapes[3]->children.emplace_back(XmlElement("a:extra"));
  *shapes[150]->children[1].as_element() = parse_ok(shape_tree(5));
  std::vector<std::thread> threads;
  for (size_t piece = 0; piece < 4; ++piece)
    threads.emplace_back([&, piece] { drop_children(shapes.data() + piece * 50, 50); });
  for (std::thread& thread : threads) thread.join();
  // What is left is a valid tree of childless shapes.
  std::string expected = "<p:sld><p:cSld><p:spTree>";
  for (int i = 0; i < 200; ++i) expected += "<p:sp id=\"" + std::to_string(i) + "\"/>";
  EXPECT_EQ(element_to_string(root), expected + "</p:spTree></p:cSld><p:clrMapOvr/></p:sld>");
}

}  // namespace
}  // namespace vmq::pptx

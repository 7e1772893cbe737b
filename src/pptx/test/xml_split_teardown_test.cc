// A tree torn down in ranges on several threads: the ranges free what their
// nodes own (long strings, grown lists, trees moved in with their own arena)
// and the rest of the tree goes down afterwards. ASan reports any double free
// or leak; the search for the list to split is checked on its own.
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
    xml += "<p:sp id=\"" + std::to_string(i) + "\"><a:t>a text long enough to live on the heap</a:t></p:sp>";
  return xml + "</p:spTree></p:cSld><p:clrMapOvr/></p:sld>";
}

TEST(XmlSplitTeardown, FindsTheWidestListAFewLevelsDown) {
  XmlElement root = parse_ok(shape_tree(70));
  XmlNodes* siblings = splittable_siblings(root, 64);
  ASSERT_NE(siblings, nullptr);
  EXPECT_EQ(siblings->size(), 70u);
  EXPECT_EQ(siblings->front().as_element()->name, "p:sp");
  EXPECT_EQ(splittable_siblings(root, 71), nullptr);
  XmlElement leaf = parse_ok("<a:t>x</a:t>");
  EXPECT_EQ(splittable_siblings(leaf, 2), nullptr);  // one text child, nothing below it
}

TEST(XmlSplitTeardown, RangesOnSeveralThreadsThenTheRest) {
  XmlElement root = parse_ok(shape_tree(200));
  XmlNodes* siblings = splittable_siblings(root, 64);
  ASSERT_NE(siblings, nullptr);
  // Some nodes own more than arena storage: a grown list, and a whole parsed
  // tree moved in with its arena.
  siblings->at(3).as_element()->children.emplace_back(XmlElement("a:extra"));
  *siblings->at(150).as_element() = parse_ok(shape_tree(5));
  const size_t count = siblings->size();
  std::vector<std::thread> threads;
  for (size_t piece = 0; piece < 4; ++piece)
    threads.emplace_back([&, piece] { destroy_nodes(*siblings, count * piece / 4, count * (piece + 1) / 4); });
  for (std::thread& thread : threads) thread.join();
  forget_destroyed(*siblings);
  EXPECT_TRUE(siblings->empty());
  // What is left is a valid tree.
  EXPECT_EQ(element_to_string(root), "<p:sld><p:cSld><p:spTree/></p:cSld><p:clrMapOvr/></p:sld>");
}

}  // namespace
}  // namespace vmq::pptx

// The element tree's array type, where it differs from std::vector: growing
// and copying must keep their promises when building an item throws, and an
// item may be built from one the list already holds. ASan's leak check
// covers the storage of a failed growth or copy.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pptx/xml/xml_list.h"

namespace vmq::pptx {
namespace {

struct Fussy {
  explicit Fussy(std::string text) : text(std::move(text)) {
    if (this->text == "refuse") throw std::runtime_error("refused");
  }
  Fussy(const Fussy& other) : text(other.text) {
    if (text == "no copies") throw std::runtime_error("not copied");
  }
  Fussy(Fussy&&) noexcept = default;  // growth moves items, it never copies them
  std::string text;
};

TEST(XmlList, FailedBuildLeavesTheListAsItWas) {
  // Capacity runs out at 0, 4, 8 and 16 items, so the refusal lands on a
  // growth at those sizes and on spare room at 3 and 5.
  for (size_t before : {0u, 3u, 4u, 5u, 8u, 16u}) {
    XmlList<Fussy> list;
    for (size_t i = 0; i < before; ++i) list.emplace_back("item number " + std::to_string(i) + " kept on the heap");
    const size_t capacity = list.capacity();
    EXPECT_THROW(list.emplace_back("refuse"), std::runtime_error) << before;
    ASSERT_EQ(list.size(), before);
    EXPECT_EQ(list.capacity(), capacity) << before;
    for (size_t i = 0; i < before; ++i) EXPECT_EQ(list[i].text, "item number " + std::to_string(i) + " kept on the heap");
    list.emplace_back("after");  // still usable
    EXPECT_EQ(list.back().text, "after");
  }
}

TEST(XmlList, FailedCopyFreesWhatItBuilt) {
  XmlList<Fussy> list;
  list.emplace_back("a first item long enough for the heap");
  list.emplace_back("a second item long enough for the heap");
  list.emplace_back("no copies");
  EXPECT_THROW(XmlList<Fussy> copy(list), std::runtime_error);
  XmlList<Fussy> target;
  target.emplace_back("the target's own item, long enough for the heap");
  EXPECT_THROW(target = list, std::runtime_error);
  ASSERT_EQ(target.size(), 1u);  // an assignment that fails changes nothing
  EXPECT_EQ(target[0].text, "the target's own item, long enough for the heap");
}

TEST(XmlList, GrowsFromAnItemItHolds) {
  XmlList<std::string> list;
  list.emplace_back("a text longer than the small-string buffer");
  for (int i = 0; i < 40; ++i) list.emplace_back(list.front());  // growth moves the source
  ASSERT_EQ(list.size(), 41u);
  for (const std::string& item : list) EXPECT_EQ(item, "a text longer than the small-string buffer");
}

}  // namespace
}  // namespace vmq::pptx

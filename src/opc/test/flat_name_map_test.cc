#include "opc/package/flat_name_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vmq::opc {
namespace {

TEST(FlatNameMap, FirstValueWinsAndEveryNameIsFoundAcrossGrowth) {
  // More names than the initial room, so the table is rebuilt several times.
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("ppt/slides/slide" + std::to_string(i) + ".xml");
  for (size_t room : {size_t{0}, size_t{3}, names.size()}) {
    FlatNameMap<size_t> map(room);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(map.insert(names[i], i));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_FALSE(map.insert(names[i], i + 1000));
    EXPECT_EQ(map.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      const size_t* found = map.find(names[i]);
      ASSERT_NE(found, nullptr) << names[i];
      EXPECT_EQ(*found, i);
    }
    for (std::string_view absent : {"", "ppt/slides/slide300.xml", "ppt/slides/slide1.xm", "PPT/slides/slide1.xml"})
      EXPECT_EQ(map.find(absent), nullptr) << absent;
  }
  EXPECT_EQ(FlatNameMap<int>().find("a"), nullptr);
}

}  // namespace
}  // namespace vmq::opc

#include "json/ordered_text_map.h"

#include <gtest/gtest.h>

#include <string>

namespace vmq::json {
namespace {

// Past the few entries a scan serves, through several rebuilds of the index:
// first places stay, replaced values show, lookups find every key and only
// those, and a copy keeps working on its own.
TEST(OrderedTextMap, ManyKeysKeepFirstPlacesAndLatestValues) {
  constexpr int kKeys = 100;
  for (int set_again : {1, 3}) {
    OrderedTextMap map;
    for (int i = 0; i < kKeys; ++i) {
      map.set("k" + std::to_string(i), "v" + std::to_string(i));
      if (i % set_again == 0) map.set("k" + std::to_string(i / 2), "w" + std::to_string(i));
    }
    ASSERT_EQ(map.size(), size_t{kKeys});
    OrderedTextMap copy = map;
    copy.set("extra", "x");
    copy.set("k0", "copy");
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "k" + std::to_string(i);
      EXPECT_EQ(map.entries()[i].first, key);
      // The last write to k{j} was by the largest i with i / 2 == j that was set again.
      std::string expected = "v" + std::to_string(i);
      for (int later = 2 * i + 1; later >= 2 * i; --later) {
        if (later < kKeys && later % set_again == 0 && later >= i) {
          expected = "w" + std::to_string(later);
          break;
        }
      }
      ASSERT_NE(map.get(key), nullptr) << key;
      EXPECT_EQ(*map.get(key), expected) << key;
      EXPECT_EQ(map.entries()[i].second, expected) << key;
    }
    EXPECT_EQ(map.get("extra"), nullptr);
    EXPECT_EQ(map.get("k100"), nullptr);
    EXPECT_EQ(map.get(""), nullptr);
    EXPECT_EQ(*copy.get("extra"), "x");
    EXPECT_EQ(*copy.get("k0"), "copy");
    EXPECT_EQ(copy.size(), size_t{kKeys + 1});
    EXPECT_FALSE(copy == map);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.get("k1"), nullptr);
    map.set("k1", "again");
    EXPECT_EQ(*map.get("k1"), "again");
  }
}

}  // namespace
}  // namespace vmq::json

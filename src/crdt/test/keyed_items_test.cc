// A branch's keyed entries find, order and replace like a std::map from key
// text to item, whatever the keys share: long common prefixes, keys of
// exactly eight bytes, NUL bytes, the empty key, bytes above 0x7F.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crdt/model/block.h"

namespace vmq::crdt {
namespace {

std::vector<std::string> awkward_keys() {
  using namespace std::string_literals;
  std::vector<std::string> keys = {"", "a", "ab", "abcdefgh", "abcdefg", "abcdefghi", "abcdefgh\0"s, "abcdefgh\0a"s,
                                   "a\0"s, "a\0b"s, "\0"s, "\xff", "\xff\xff\xff\xff\xff\xff\xff\xff\xff", "b",
                                   "fillJson", "fill", "fillJsonX", "storyIds", "storyIdsX", "x", "y", "\x7f"};
  for (int i = 0; i < 40; ++i) keys.push_back("shape:1:" + std::to_string(i));
  return keys;
}

TEST(KeyedItems, AgreesWithAnOrderedMapOfTheKeys) {
  const std::vector<std::string> keys = awkward_keys();
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::deque<Item> items;
    KeyedItems entries;
    std::map<std::string, Item*> expected;
    for (int step = 0; step < 200; ++step) {
      const std::string& key = keys[random() % keys.size()];
      Item& item = items.emplace_back();
      item.parent_sub = &key;
      if (random() % 4 == 0 && expected.count(key)) {
        entries.replace(expected[key], &item);
      } else {
        entries.put(&item);
      }
      expected[key] = &item;
    }
    ASSERT_EQ(entries.size(), expected.size());
    size_t position = 0;
    for (const auto& [key, item] : expected) {
      EXPECT_EQ(entries.items()[position], item) << "entry " << position;
      EXPECT_EQ(entries.lower_bound(key), position);
      ++position;
    }
    for (const std::string& key : keys) {
      auto found = expected.find(key);
      EXPECT_EQ(entries.find(key), found == expected.end() ? nullptr : found->second);
      const auto bound = std::distance(expected.begin(), expected.lower_bound(key));
      EXPECT_EQ(entries.lower_bound(key), static_cast<size_t>(bound));
    }
    // Keys that are in no entry but sort between those that are.
    for (const std::string probe : {"abcdefgh\x01", "abcdefgg", "fillJ", "shape:1:40", "\x80"}) {
      EXPECT_EQ(entries.find(probe), nullptr);
      const auto bound = std::distance(expected.begin(), expected.lower_bound(probe));
      EXPECT_EQ(entries.lower_bound(probe), static_cast<size_t>(bound));
    }
  }
}

}  // namespace
}  // namespace vmq::crdt

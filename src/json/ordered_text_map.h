// OrderedTextMap: a map from text to text that keeps its entries in the order
// in which their keys first occurred; setting a key again replaces its value
// in place. Written as a JSON object in stored order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vmq::json {

class OrderedTextMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Adds the entry at the end, or replaces the value of an existing key
  // without moving it.
  void set(std::string_view key, std::string_view value);
  const std::string* get(std::string_view key) const;

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  bool operator==(const OrderedTextMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  // Key -> position, kept once the map grows past a few entries so that a
  // hostile text with many keys stays linear.
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace vmq::json

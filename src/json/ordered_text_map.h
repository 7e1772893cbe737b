// OrderedTextMap: a map from text to text that keeps its entries in the order
// in which their keys first occurred; setting a key again replaces its value
// in place. Written as a JSON object in stored order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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
  // Room for `count` entries without growing.
  void reserve(size_t count) { entries_.reserve(count); }

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    slots_.clear();
  }

  bool operator==(const OrderedTextMap& other) const { return entries_ == other.entries_; }

 private:
  // The position of the entry with this key, or kNone.
  size_t position_of(std::string_view key, size_t hash) const;
  // Puts entry `position` into a free slot of its key's probe sequence.
  void place(size_t position, size_t hash);
  void reindex();

  static constexpr size_t kNone = static_cast<size_t>(-1);

  std::vector<Entry> entries_;
  // Once the map grows past a few entries, so that a hostile text with many
  // keys stays linear: positions in entries_ by key hash, open addressing
  // with linear probing, at most half full (kNone: free). Positions, not
  // keys, so that the entries may move.
  std::vector<size_t> slots_;
};

}  // namespace vmq::json

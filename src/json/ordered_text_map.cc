#include "json/ordered_text_map.h"

#include <algorithm>
#include <functional>

namespace vmq::json {

namespace {
// Below this many entries a scan beats hashing.
constexpr size_t kIndexFrom = 8;

size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

size_t OrderedTextMap::position_of(std::string_view key, size_t hash) const {
  if (slots_.empty()) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first == key) return i;
    }
    return kNone;
  }
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const size_t position = slots_[at];
    if (position == kNone || entries_[position].first == key) return position;
  }
}

void OrderedTextMap::place(size_t position, size_t hash) {
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at] != kNone) at = (at + 1) & mask;
  slots_[at] = position;
}

void OrderedTextMap::reindex() {
  // Sized for the room reserved as well, so a map filled to its known size
  // is indexed once.
  const size_t expected = std::max(entries_.size(), entries_.capacity());
  size_t capacity = 16;
  while (capacity < expected * 2) capacity *= 2;
  slots_.assign(capacity, kNone);
  for (size_t i = 0; i < entries_.size(); ++i) place(i, hash_of(entries_[i].first));
}

void OrderedTextMap::set(std::string_view key, std::string_view value) {
  const size_t hash = slots_.empty() ? 0 : hash_of(key);
  if (const size_t position = position_of(key, hash); position != kNone) {
    entries_[position].second.assign(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::string(value));
  if (slots_.empty() ? entries_.size() >= kIndexFrom : entries_.size() * 2 > slots_.size()) {
    reindex();
  } else if (!slots_.empty()) {
    place(entries_.size() - 1, hash);
  }
}

const std::string* OrderedTextMap::get(std::string_view key) const {
  const size_t position = position_of(key, slots_.empty() ? 0 : hash_of(key));
  return position == kNone ? nullptr : &entries_[position].second;
}

}  // namespace vmq::json

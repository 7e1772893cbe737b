#include "json/ordered_text_map.h"

namespace vmq::json {

namespace {
constexpr size_t kIndexFrom = 16;
}

void OrderedTextMap::set(std::string_view key, std::string_view value) {
  if (entries_.size() < kIndexFrom) {
    for (Entry& e : entries_) {
      if (e.first == key) {
        e.second.assign(value);
        return;
      }
    }
    entries_.emplace_back(std::string(key), std::string(value));
    if (entries_.size() == kIndexFrom) {
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
    return;
  }
  auto [it, inserted] = index_.emplace(std::string(key), entries_.size());
  if (!inserted) {
    entries_[it->second].second.assign(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::string(value));
}

const std::string* OrderedTextMap::get(std::string_view key) const {
  if (entries_.size() >= kIndexFrom) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  for (const Entry& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

}  // namespace vmq::json

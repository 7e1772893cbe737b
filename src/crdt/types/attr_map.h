// A small insertion-ordered attribute map (formatting sets are tiny).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/value/any.h"

namespace vmq::crdt {

struct AttrMap {
  std::vector<std::pair<std::string, Any>> entries;

  const Any* get(std::string_view key) const {
    for (const auto& [k, v] : entries)
      if (k == key) return &v;
    return nullptr;
  }
  // Missing keys read as null. The reference lives until the map changes.
  const Any& get_or_null(std::string_view key) const {
    static const Any null_value = Any::null();
    const Any* v = get(key);
    return v ? *v : null_value;
  }
  void set(std::string_view key, Any value) {
    for (auto& [k, v] : entries)
      if (k == key) {
        v = std::move(value);
        return;
      }
    entries.emplace_back(std::string(key), std::move(value));
  }
  void erase(std::string_view key) {
    std::erase_if(entries, [&](const auto& e) { return e.first == key; });
  }
  bool empty() const { return entries.empty(); }
};

}  // namespace vmq::crdt

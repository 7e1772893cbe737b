// LineLayoutCache: finished line layouts by a byte encoding of everything
// break_and_measure_lines reads, so laying the same text area out again
// costs one lookup. Bounded by an approximate memory cost; the oldest
// stored entries go first. One mutex guards it, held only for a lookup
// with its copy and for a store with its eviction; a fault while it is
// held leaves the cache unusable (never read or written again).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/lines/line_layout.h"

namespace vmq::text {

inline constexpr uint64_t kMaxLayoutCacheCost = 16777216;

class LineLayoutCache {
 public:
  LineLayoutCache();

  std::optional<LineLayout> lookup(std::string_view key);
  // Keeps the result unless it alone costs more than the budget, or the key
  // is present already; then evicts the oldest entries past the budget.
  void store(std::string_view key, const LineLayout& result);
  void clear();

  size_t entries() const;
  uint64_t total_cost() const;
  bool usable() const;

  // The approximate memory a result holds under `key`.
  static uint64_t cost_of(std::string_view key, const LineLayout& result);

 private:
  struct Entry {
    LineLayout layout;
    uint64_t cost = 0;
  };
  struct KeyHash {
    using is_transparent = void;
    uint64_t seed = 0;
    size_t operator()(std::string_view key) const;
  };

  // Runs `body` under the lock; a throw marks the cache unusable.
  template <typename Body>
  auto locked(Body&& body) const;

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
  // Oldest first: the keys held by entries_ (its nodes never move).
  std::deque<const std::string*> order_;
  uint64_t total_cost_ = 0;
  bool usable_ = true;
};

}  // namespace vmq::text

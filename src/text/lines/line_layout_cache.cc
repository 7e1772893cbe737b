/*
 * Keeps whole line layouts by key up to a total cost, dropping the oldest stored first; a lookup
 * does not renew an entry. The map, the queue of its keys and the cost sum change together under
 * one mutex. An exception inside that lock turns the cache off, so later lookups miss instead of
 * reading a half-made change.
 */
#include "text/lines/line_layout_cache.h"

#include "text/support/seeded_hash.h"

namespace vmq::text {

size_t LineLayoutCache::KeyHash::operator()(std::string_view key) const {
  return static_cast<size_t>(seeded_hash(key, seed));
}

LineLayoutCache::LineLayoutCache() : entries_(16, KeyHash{random_hash_seed()}, std::equal_to<>()) {}

// The mutex is not recursive, so a body must not call another method that locks. The const_cast is
// needed because const accessors run through here too.
template <typename Body>
auto LineLayoutCache::locked(Body&& body) const {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    return body();
  } catch (...) {
    const_cast<LineLayoutCache*>(this)->usable_ = false;
    throw;
  }
}

uint64_t LineLayoutCache::cost_of(std::string_view key, const LineLayout& result) {
  uint64_t cost = 2 * key.size();
  for (const display::TextLine& line : result.lines) {
    cost += 80 + 8 * line.caretStops.capacity();
    for (const display::GlyphRun& run : line.runs) {
      cost += 136 + run.text.capacity() + run.fontFamily.capacity() + run.color.capacity() + 24 * run.glyphs.capacity();
    }
  }
  return cost;
}

std::optional<LineLayout> LineLayoutCache::lookup(std::string_view key) {
  return locked([&]() -> std::optional<LineLayout> {
    if (!usable_) return std::nullopt;
    auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    // Returned as a copy, so the caller's layout outlives an eviction once the lock is released.
    return found->second.layout;
  });
}

void LineLayoutCache::store(std::string_view key, const LineLayout& result) {
  const uint64_t cost = cost_of(key, result);
  locked([&] {
    // An entry costing more than the limit would push out everything, itself included.
    if (!usable_ || cost > kMaxLayoutCacheCost) return;
    auto [at, added] = entries_.try_emplace(std::string(key));
    if (!added) return;
    at->second.layout = result;
    at->second.cost = cost;
    // The queue points at the map's own key, so an entry has to leave both under the same lock.
    order_.push_back(&at->first);
    total_cost_ += cost;
    while (total_cost_ > kMaxLayoutCacheCost && !order_.empty()) {
      auto oldest = entries_.find(*order_.front());
      order_.pop_front();
      if (oldest == entries_.end()) continue;
      total_cost_ -= oldest->second.cost;
      entries_.erase(oldest);
    }
  });
}

void LineLayoutCache::clear() {
  locked([&] {
    if (!usable_) return;
    entries_.clear();
    order_.clear();
    total_cost_ = 0;
  });
}

size_t LineLayoutCache::entries() const {
  return locked([&] { return entries_.size(); });
}

uint64_t LineLayoutCache::total_cost() const {
  return locked([&] { return total_cost_; });
}

bool LineLayoutCache::usable() const {
  return locked([&] { return usable_; });
}

}  // namespace vmq::text

#include <algorithm>

#include "crdt/model/id.h"

namespace vmq::crdt {

void DeleteSet::add(uint64_t client, uint64_t clock, uint64_t len) {
  if (len == 0) return;
  auto& ranges = clients_[client];
  // Deletions mostly arrive in clock order; extend the last range when we can.
  if (!ranges.empty() && ranges.back().clock + ranges.back().len == clock) {
    ranges.back().len += len;
    return;
  }
  ranges.push_back({clock, len});
}

void DeleteSet::normalize() {
  auto by_clock = [](const DeleteRange& a, const DeleteRange& b) { return a.clock < b.clock; };
  for (auto& [client, ranges] : clients_) {
    // Encoders write ranges in clock order: most sets need no sort.
    if (!std::is_sorted(ranges.begin(), ranges.end(), by_clock)) std::sort(ranges.begin(), ranges.end(), by_clock);
    size_t out = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
      if (out > 0 && ranges[out - 1].clock + ranges[out - 1].len >= ranges[i].clock) {
        DeleteRange& last = ranges[out - 1];
        last.len = std::max(last.clock + last.len, ranges[i].clock + ranges[i].len) - last.clock;
      } else {
        ranges[out++] = ranges[i];
      }
    }
    ranges.resize(out);
  }
}

void DeleteSet::merge_from(const DeleteSet& other) {
  for (const auto& [client, ranges] : other.clients_)
    for (const DeleteRange& r : ranges) clients_[client].push_back(r);
  normalize();
}

bool DeleteSet::contains(ID id) const {
  auto it = clients_.find(id.client);
  if (it == clients_.end()) return false;
  const auto& ranges = it->second;
  auto pos = std::upper_bound(ranges.begin(), ranges.end(), id.clock,
                              [](uint64_t clock, const DeleteRange& r) { return clock < r.clock; });
  if (pos == ranges.begin()) return false;
  --pos;
  return id.clock < pos->clock + pos->len;
}

}  // namespace vmq::crdt

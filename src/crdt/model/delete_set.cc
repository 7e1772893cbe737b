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
  for (auto& [client, ranges] : clients_) {
    std::sort(ranges.begin(), ranges.end(),
              [](const DeleteRange& a, const DeleteRange& b) { return a.clock < b.clock; });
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

void DeleteSet::merge_normalized(const DeleteSet& other) {
  std::vector<DeleteRange> merged;
  for (const auto& [client, theirs] : other.clients_) {
    if (theirs.empty()) continue;
    std::vector<DeleteRange>& ours = clients_[client];
    merged.clear();
    merged.reserve(ours.size() + theirs.size());
    size_t a = 0, b = 0;
    while (a < ours.size() || b < theirs.size()) {
      const bool take_ours = b == theirs.size() || (a < ours.size() && ours[a].clock <= theirs[b].clock);
      const DeleteRange& next = take_ours ? ours[a++] : theirs[b++];
      if (!merged.empty() && merged.back().clock + merged.back().len >= next.clock) {
        DeleteRange& last = merged.back();
        last.len = std::max(last.clock + last.len, next.clock + next.len) - last.clock;
      } else {
        merged.push_back(next);
      }
    }
    ours.swap(merged);
  }
}

DeleteSet DeleteSet::without(const DeleteSet& covered) const {
  DeleteSet rest;
  for (const auto& [client, ranges] : clients_) {
    auto found = covered.clients_.find(client);
    if (found == covered.clients_.end()) {
      if (!ranges.empty()) rest.clients_.emplace(client, ranges);
      continue;
    }
    const std::vector<DeleteRange>& cover = found->second;
    size_t c = 0;
    for (const DeleteRange& r : ranges) {
      uint64_t from = r.clock;
      const uint64_t end = r.clock + r.len;
      // Cover ranges ending at or before this range's start matter to no later range either.
      while (c < cover.size() && cover[c].clock + cover[c].len <= from) ++c;
      for (size_t k = c; k < cover.size() && cover[k].clock < end && from < end; ++k) {
        if (cover[k].clock > from) rest.add(client, from, cover[k].clock - from);
        from = std::max(from, cover[k].clock + cover[k].len);
      }
      if (from < end) rest.add(client, from, end - from);
    }
  }
  return rest;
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

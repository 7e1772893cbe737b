#include "crdt/model/known_deletions.h"

#include <algorithm>
#include <vector>

namespace vmq::crdt {

void merge_normalized(DeleteSet& into, const DeleteSet& other) {
  std::vector<DeleteRange> merged;
  for (const auto& [client, theirs] : other.clients()) {
    if (theirs.empty()) continue;
    std::vector<DeleteRange>& ours = into.clients()[client];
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

DeleteSet without(const DeleteSet& from, const DeleteSet& covered) {
  DeleteSet rest;
  for (const auto& [client, ranges] : from.clients()) {
    auto found = covered.clients().find(client);
    if (found == covered.clients().end()) {
      if (!ranges.empty()) rest.clients().emplace(client, ranges);
      continue;
    }
    const std::vector<DeleteRange>& cover = found->second;
    size_t c = 0;
    for (const DeleteRange& r : ranges) {
      uint64_t start = r.clock;
      const uint64_t end = r.clock + r.len;
      // Cover ranges ending at or before this range's start matter to no later range either.
      while (c < cover.size() && cover[c].clock + cover[c].len <= start) ++c;
      for (size_t k = c; k < cover.size() && cover[k].clock < end && start < end; ++k) {
        if (cover[k].clock > start) rest.add(client, start, cover[k].clock - start);
        start = std::max(start, cover[k].clock + cover[k].len);
      }
      if (start < end) rest.add(client, start, end - start);
    }
  }
  return rest;
}

DeleteSet KnownDeletions::unseen(DeleteSet incoming) const {
  incoming.normalize();
  return without(incoming, known_);
}

void KnownDeletions::note_applied(const Doc& doc, DeleteSet applied) {
  applied.normalize();
  for (auto& [client, ranges] : applied.clients()) {
    const uint64_t state = doc.store().state(client);
    std::erase_if(ranges, [state](const DeleteRange& r) { return r.clock >= state; });
    if (!ranges.empty() && ranges.back().clock + ranges.back().len > state) ranges.back().len = state - ranges.back().clock;
  }
  merge_normalized(known_, applied);
}

}  // namespace vmq::crdt

#include "crdt/types/markers.h"

#include <algorithm>
#include <cstdlib>

namespace vmq::crdt {

namespace {
constexpr size_t kMaxMarkers = 80;

uint64_t diff(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

SearchMarker* mark_position(Branch* branch, Item* item, uint64_t index, uint64_t stamp) {
  auto& markers = branch->markers;
  if (markers.size() >= kMaxMarkers) {
    auto oldest = std::min_element(markers.begin(), markers.end(),
                                   [](const SearchMarker& a, const SearchMarker& b) { return a.stamp < b.stamp; });
    *oldest = {item, index, stamp};
    return &*oldest;
  }
  markers.push_back({item, index, stamp});
  return &markers.back();
}

// Whether `p` continues the run of its left neighbour: the same client's
// next clocks right after it.
bool continues_left(const Item* p) {
  return p->left && p->left->id.client == p->id.client && p->left->id.clock + p->left->len == p->id.clock;
}

}  // namespace

SearchMarker* find_marker(Branch* branch, uint64_t index, PositionSearch& search, const ChainPositionCache* chain) {
  if (!branch->start || index == 0) return nullptr;
  SearchMarker* marker = nullptr;
  for (SearchMarker& m : branch->markers)
    if (!marker || diff(index, m.index) < diff(index, marker->index)) marker = &m;
  Item* p = branch->start;
  uint64_t pindex = 0;
  if (marker) {
    p = marker->item;
    pindex = marker->index;
    marker->stamp = ++search.marker_clock;
  }
  // Started before the end of the remembered run's last block and looking
  // past it, the walk right would pass over everything up to that block.
  if (chain && pindex < chain->last_end && chain->last_end <= index) {
    if (chain->last->right) {
      p = chain->last->right;
      pindex = chain->last_end;
    } else {
      p = chain->last;
      pindex = chain->last_end - chain->last->len;
    }
  }
  while (p->right && pindex < index) {
    ++search.steps;
    if (p->visible()) {
      if (index < pindex + p->len) break;
      pindex += p->len;
    }
    p = p->right;
  }
  while (p->left && pindex > index) {
    ++search.steps;
    p = p->left;
    if (p->visible()) pindex -= p->len;
  }
  // A block that may merge into its left neighbour would leave the marker
  // dangling; step to the block it would merge into. Reaching the remembered
  // run's last block, the rest of the way is known.
  while (continues_left(p)) {
    if (chain && p == chain->last) {
      p = chain->start;
      pindex = chain->start_index;
      break;
    }
    ++search.steps;
    p = p->left;
    if (p->visible()) pindex -= p->len;
  }
  if (marker && diff(marker->index, pindex) * kMaxMarkers < branch->length) {
    marker->item = p;
    marker->index = pindex;
    return marker;
  }
  return mark_position(branch, p, pindex, ++search.marker_clock);
}

void update_marker_changes(Branch* branch, uint64_t index, int64_t len) {
  auto& markers = branch->markers;
  for (size_t i = markers.size(); i-- > 0;) {
    SearchMarker& m = markers[i];
    if (len > 0) {
      Item* p = m.item;
      // Move onto a visible block so position comparisons mean something.
      while (p && (p->deleted() || !p->countable())) {
        p = p->left;
        if (p && p->visible()) m.index -= p->len;
      }
      bool duplicate = false;
      for (size_t j = 0; j < markers.size(); ++j)
        if (j != i && markers[j].item == p) duplicate = true;
      if (!p || duplicate) {
        markers.erase(markers.begin() + i);
        continue;
      }
      m.item = p;
    }
    if (index < m.index || (len > 0 && index == m.index)) {
      const int64_t moved = static_cast<int64_t>(m.index) + len;
      m.index = std::max<int64_t>(static_cast<int64_t>(index), moved);
    }
  }
}

}  // namespace vmq::crdt

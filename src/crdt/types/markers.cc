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
}  // namespace

SearchMarker* find_marker(Branch* branch, uint64_t index, uint64_t* clock) {
  if (!branch->start || index == 0) return nullptr;
  SearchMarker* marker = nullptr;
  for (SearchMarker& m : branch->markers)
    if (!marker || diff(index, m.index) < diff(index, marker->index)) marker = &m;
  Item* p = branch->start;
  uint64_t pindex = 0;
  if (marker) {
    p = marker->item;
    pindex = marker->index;
    marker->stamp = ++*clock;
  }
  while (p->right && pindex < index) {
    if (p->visible()) {
      if (index < pindex + p->len) break;
      pindex += p->len;
    }
    p = p->right;
  }
  while (p->left && pindex > index) {
    p = p->left;
    if (p->visible()) pindex -= p->len;
  }
  // A block that may merge into its left neighbour would leave the marker
  // dangling; step to the block it would merge into.
  while (p->left && p->left->id.client == p->id.client && p->left->id.clock + p->left->len == p->id.clock) {
    p = p->left;
    if (p->visible()) pindex -= p->len;
  }
  if (marker && diff(marker->index, pindex) * kMaxMarkers < branch->length) {
    marker->item = p;
    marker->index = pindex;
    return marker;
  }
  return mark_position(branch, p, pindex, ++*clock);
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

#include "pptx/load/tree_disposal.h"

#include <algorithm>
#include <vector>

#include "pptx/xml/split_teardown.h"

namespace vmq::pptx::load {

namespace {
// A tree from a quarter megabyte of XML takes a few milliseconds to tear
// down; below that, waking workers costs about what it saves.
constexpr size_t kMinPartBytes = 256 * 1024;
// Enough subtrees for the pieces to come out about even.
constexpr size_t kMinSubtrees = 256;
}  // namespace

void dispose_parsed_tree(XmlElement& tree, size_t part_bytes, LoadPool* pool) {
  if (pool == nullptr || pool->threads() < 2 || part_bytes < kMinPartBytes) return;
  const std::vector<XmlElement*> subtrees = teardown_frontier(tree, kMinSubtrees);
  if (subtrees.empty()) return;
  const size_t count = subtrees.size();
  const size_t pieces = std::min<size_t>(size_t{pool->threads()} * 4, count);
  pool->run(pieces, [&](size_t piece) {
    const size_t from = count * piece / pieces, to = count * (piece + 1) / pieces;
    drop_children(subtrees.data() + from, to - from);
  });
}

}  // namespace vmq::pptx::load

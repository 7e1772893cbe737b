#include "pptx/load/tree_disposal.h"

#include <algorithm>

#include "pptx/xml/split_teardown.h"

namespace vmq::pptx::load {

namespace {
// A tree from a quarter megabyte of XML takes a few milliseconds to tear
// down; below that, waking workers costs about what it saves.
constexpr size_t kMinPartBytes = 256 * 1024;
constexpr size_t kMinSiblings = 64;
}  // namespace

void dispose_parsed_tree(XmlElement& tree, size_t part_bytes, LoadPool* pool) {
  if (pool == nullptr || pool->threads() < 2 || part_bytes < kMinPartBytes) return;
  XmlNodes* siblings = splittable_siblings(tree, kMinSiblings);
  if (siblings == nullptr) return;
  const size_t count = siblings->size();
  const size_t pieces = std::min<size_t>(size_t{pool->threads()} * 2, count);
  pool->run(pieces, [&](size_t piece) {
    destroy_nodes(*siblings, count * piece / pieces, count * (piece + 1) / pieces);
  });
  forget_destroyed(*siblings);
}

}  // namespace vmq::pptx::load

// Where a placeholder without a size of its own sits: the one lookup of the
// placeholder shape it takes its frame from, shared by every reader and
// writer of frames (the deck snapshot, frame edits that first write the
// inherited frame into a row, saving and the scene builder).
//
//   resolved = layout_by_part_path(package, slide part, layout part);
//   node = inherited_placeholder_transform(resolved, source id, placeholder);
//
// The placeholder shape is the first match on the slide's layout, else the
// first on its master, each only when its frame has a positive size. A shape
// whose own node on its source slide carries a transform inherits nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "edit/layout/layout_chain.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/model/shape/placeholder.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::edit {

// The slide's source shapes (empty when its part is not in the package),
// layout and master, by the fallbacks of resolve_layout_chain.
struct ResolvedSource {
  std::span<const pptx::ShapeNode> slide_shapes;
  const pptx::SlideLayout* layout = nullptr;
  const pptx::SlideMaster* master = nullptr;
};

ResolvedSource layout_by_part_path(const pptx::PptxPackage& package, std::optional<std::string_view> slide_part_path,
                                   std::optional<std::string_view> layout_part_path);

// Depth first in document order, a group before its members: the first node
// with that id, or whose placeholder is the same slot. Null when none.
const pptx::ShapeNode* find_shape_node_by_id(std::span<const pptx::ShapeNode> shapes, uint32_t id);
const pptx::ShapeNode* find_placeholder_node(std::span<const pptx::ShapeNode> shapes,
                                             const pptx::Placeholder& placeholder);

// The first match on the layout if its frame has a positive size, else the
// first on the master under the same rule; a first match of no size is not
// passed over for a later one.
const pptx::ShapeNode* layout_or_master_placeholder(const pptx::SlideLayout* layout, const pptx::SlideMaster* master,
                                                    const pptx::Placeholder& placeholder);

// Nothing for a shape that is no placeholder, or whose own node (a source id
// other than 0 found on the source slide) has a transform that is not empty;
// else layout_or_master_placeholder.
const pptx::ShapeNode* inherited_placeholder_transform(const ResolvedSource& resolved, uint32_t source_id,
                                                       const std::optional<pptx::Placeholder>& placeholder);

// No offset, size, rotation, flip or child space.
bool transform_is_empty(const pptx::ShapeTransform& transform);

}  // namespace vmq::edit

// The package nodes a slide shape inherits from, highest precedence first:
// its source node on the slide, then the matching placeholders of the
// slide's layout and master. Any of them may be missing.
#pragma once

#include <array>
#include <cstdint>

#include "display/layout_context.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::render {

struct InheritanceChain {
  std::array<const pptx::ShapeNode*, 3> nodes{};

  const pptx::ShapeNode* source() const { return nodes[0]; }
  const pptx::ShapeNode* layout_match() const { return nodes[1]; }
  const pptx::ShapeNode* master_match() const { return nodes[2]; }
};

InheritanceChain inheritance_chain(const display::LayoutContext& context, const pptx::ShapeRecord& record);

}  // namespace vmq::render

/*
 * Fills the three slots of an inheritance chain independently, so a missing slide node does not
 * stop the layout and master lookups.
 */
#include "render/walk/inheritance_chain.h"

#include "edit/inherited/placeholder_lookup.h"
#include "edit/layout/placeholder_inheritance.h"

namespace vmq::render {

InheritanceChain inheritance_chain(const display::LayoutContext& context, const pptx::ShapeRecord& record) {
  InheritanceChain chain;
  // A source id of 0 means there is no slide node to look up.
  if (record.sourceId != 0 && context.slide != nullptr) {
    chain.nodes[0] = edit::find_shape_node_by_id(context.slide->shapes, record.sourceId);
  }
  // A record that is no placeholder keeps both slots null.
  if (record.placeholder) {
    if (context.layout != nullptr) {
      chain.nodes[1] = edit::find_matching_placeholder(context.layout->shapes, *record.placeholder);
    }
    if (context.master != nullptr) {
      chain.nodes[2] = edit::find_matching_placeholder(context.master->shapes, *record.placeholder);
    }
  }
  return chain;
}

}  // namespace vmq::render

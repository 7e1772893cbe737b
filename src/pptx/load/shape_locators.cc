#include "pptx/load/shape_locators.h"

#include <optional>

#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

// The position of the first element child named `local` among the element
// children of `parent` (counting elements only), with the element.
std::optional<std::pair<uint32_t, const XmlElement*>> element_position(const XmlElement& parent,
                                                                        std::string_view local) {
  uint32_t index = 0;
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (local_name(child->name) == local) return std::make_pair(index, child);
    ++index;
  }
  return std::nullopt;
}

}  // namespace

ShapeSourceIndex locate_shapes(const XmlElement& root, const Relationships& relationships) {
  ShapeSourceIndex index;
  auto common = element_position(root, "cSld");
  if (!common) return index;
  auto tree = element_position(*common->second, "spTree");
  if (!tree) return index;
  ElementPath path{common->first, tree->first};
  (void)relationships;
  (void)path;
  return index;
}

}  // namespace vmq::pptx::load

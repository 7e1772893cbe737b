#include "pptx/xml/split_teardown.h"

namespace vmq::pptx {

namespace {
// Parts keep their bulk a few levels down (a slide's shapes sit in
// sld/cSld/spTree); deeper than this is not worth the search.
constexpr int kMaxLevels = 8;
}  // namespace

XmlNodes* splittable_siblings(XmlElement& root, size_t at_least) {
  XmlElement* element = &root;
  for (int level = 0; level < kMaxLevels; ++level) {
    if (element->children.size() >= at_least) return &element->children;
    XmlElement* widest = nullptr;
    for (XmlNode& node : element->children) {
      XmlElement* child = node.as_element();
      if (child && (!widest || child->children.size() > widest->children.size())) widest = child;
    }
    if (!widest || widest->children.empty()) return nullptr;
    element = widest;
  }
  return nullptr;
}

void destroy_nodes(XmlNodes& list, size_t from, size_t to) noexcept {
  // Each node's destructor tears its own subtree down without recursion.
  for (size_t i = from; i < to; ++i) list[i].~XmlNode();
}

void forget_destroyed(XmlNodes& list) noexcept { list.forget_tail(0); }

}  // namespace vmq::pptx

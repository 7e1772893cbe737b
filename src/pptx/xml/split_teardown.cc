#include "pptx/xml/split_teardown.h"

namespace vmq::pptx {

namespace {
// The bulk of a part sits a few levels down (a slide's shapes and their
// parts at sld/cSld/spTree/sp/...); deeper than this is not worth the walk.
constexpr int kMaxLevels = 8;
}  // namespace

std::vector<XmlElement*> teardown_frontier(XmlElement& root, size_t at_least) {
  std::vector<XmlElement*> level{&root};
  for (int depth = 0; depth < kMaxLevels; ++depth) {
    std::vector<XmlElement*> next;
    for (XmlElement* element : level) {
      for (XmlNode& node : element->children) {
        if (XmlElement* child = node.as_element()) next.push_back(child);
      }
    }
    if (next.empty()) return {};
    if (next.size() >= at_least) return next;
    level = std::move(next);
  }
  return {};
}

void drop_children(XmlElement* const* elements, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) {
    XmlNodes& children = elements[i]->children;
    // Each node's destructor tears its own subtree down without recursion.
    for (XmlNode& node : children) node.~XmlNode();
    children.forget_tail(0);
  }
}

}  // namespace vmq::pptx

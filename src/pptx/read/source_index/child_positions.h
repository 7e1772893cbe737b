// Finding children together with their element index (the count of element
// siblings before them; text nodes are not counted), which element paths use.
#pragma once

#include <cstdint>
#include <string_view>

#include "pptx/read/xml_lookup.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

struct IndexedChild {
  const XmlElement* element = nullptr;
  uint32_t index = 0;

  explicit operator bool() const { return element != nullptr; }
};

// The first child element with this local name, and its element index.
inline IndexedChild find_child_indexed(const XmlElement& parent, std::string_view local) {
  uint32_t index = 0;
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (has_local_name(child->name, local)) return {child, index};
    ++index;
  }
  return {};
}

// Calls fn(child, element index) for each child element in document order.
template <typename Fn>
void for_each_indexed_child(const XmlElement& parent, Fn&& fn) {
  uint32_t index = 0;
  for (const XmlNode& node : parent.children) {
    if (const XmlElement* child = node.as_element()) fn(*child, index++);
  }
}

}  // namespace vmq::pptx::read

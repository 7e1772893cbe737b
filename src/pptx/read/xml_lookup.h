// The element and attribute lookups the content readers make for every
// field of every record. They give the same answers as find_child,
// local_name and get_attribute in pptx/xml/queries.h, but inline and
// without building views out of line: a corpus load makes millions of them.
// Every `local` passed here is a literal local name, which holds no ':'.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// The part of a qualified name after its last ":", or the whole name.
inline std::string_view local_part(std::string_view qualified) {
  for (size_t i = qualified.size(); i > 0; --i) {
    if (qualified[i - 1] == ':') return qualified.substr(i);
  }
  return qualified;
}

// local_part(qualified) == local, for a `local` without ':'.
inline bool has_local_name(std::string_view qualified, std::string_view local) {
  if (qualified.size() < local.size()) return false;
  const size_t prefix = qualified.size() - local.size();
  if (prefix != 0 && qualified[prefix - 1] != ':') return false;
  return qualified.substr(prefix) == local;
}

// First child element with this local name; grandchildren are not searched.
inline const XmlElement* child_named(const XmlElement& parent, std::string_view local) {
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (child && has_local_name(child->name, local)) return child;
  }
  return nullptr;
}

// The attribute named exactly `qualified`. Elements carry few attributes,
// so a scan that compares lengths first beats a binary search of strings.
inline const XmlString* attribute_named(const XmlElement& element, std::string_view qualified) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (attribute.name.size() == qualified.size() && std::string_view(attribute.name) == qualified)
      return &attribute.value;
  }
  return nullptr;
}

// The first child element of each of `locals`, found in one pass over the
// children (a reader of many optional fields would otherwise scan them once
// per field). found[i] is child_named(parent, locals[i]).
template <size_t N>
std::array<const XmlElement*, N> children_named(const XmlElement& parent,
                                                const std::array<std::string_view, N>& locals) {
  std::array<const XmlElement*, N> found{};
  size_t missing = N;
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view local = local_part(child->name);
    for (size_t i = 0; i < N; ++i) {
      if (!found[i] && local == locals[i]) {
        found[i] = child;
        if (--missing == 0) return found;
        break;
      }
    }
  }
  return found;
}

}  // namespace vmq::pptx::read

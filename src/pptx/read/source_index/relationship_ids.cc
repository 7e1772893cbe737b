#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pptx/read/source_index/shape_source_indexer.h"

namespace vmq::pptx::read {
namespace {

// Namespace declarations ("xmlns:r") name namespaces, never relationships.
bool may_hold_relationship_id(std::string_view qualified_name) {
  if (qualified_name.find(':') == std::string_view::npos) return false;
  return !(qualified_name.size() > 4 && qualified_name.starts_with("xmlns"));
}

}  // namespace

std::vector<std::string> collect_referenced_relationship_ids(const XmlElement& element,
                                                             const PartRelationshipIds& relationships) {
  std::vector<std::string> found;
  std::unordered_set<std::string_view> seen;  // views into `element`'s attributes
  auto consider = [&](const XmlElement& visited) {
    for (const XmlAttribute& attribute : visited.attributes) {
      if (!may_hold_relationship_id(attribute.name) || !relationships.contains(attribute.value)) continue;
      if (seen.insert(attribute.value).second) found.push_back(attribute.value);
    }
  };
  // Pre-order with an explicit stack: an element before its children.
  consider(element);
  std::vector<std::pair<const XmlElement*, size_t>> stack{{&element, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == parent->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlElement* child = parent->children[next++].as_element();
    if (!child) continue;
    consider(*child);
    if (!child->children.empty()) stack.emplace_back(child, 0);
  }
  return found;
}

}  // namespace vmq::pptx::read

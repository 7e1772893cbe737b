#include <utility>
#include <vector>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// The first descendant (never the element itself) with this local name, in
// document order; an explicit stack keeps any depth safe.
const XmlElement* first_descendant(const XmlElement& element, std::string_view local) {
  std::vector<std::pair<const XmlElement*, size_t>> stack{{&element, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == parent->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlElement* child = parent->children[next++].as_element();
    if (!child) continue;
    if (local_part(child->name) == local) return child;
    if (!child->children.empty()) stack.emplace_back(child, 0);
  }
  return nullptr;
}

const XmlElement* first_child_element(const XmlElement& element) {
  for (const XmlNode& node : element.children) {
    if (const XmlElement* child = node.as_element()) return child;
  }
  return nullptr;
}

}  // namespace

// Names the first branch's content as written, without choosing a branch:
// the name says what the block holds, whichever branch is read.
std::string recorded_element_name(const XmlElement& element) {
  if (local_part(element.name) == "AlternateContent") {
    for (const XmlNode& node : element.children) {
      const XmlElement* branch = node.as_element();
      if (!branch) continue;
      if (const XmlElement* inner = first_child_element(*branch)) return inner->name.str();
    }
  }
  return element.name.str();
}

ForeignElementEntry index_foreign_element(const XmlElement& element, ElementPath path, SubtreeScanner& scanner,
                                          uint64_t preceding_shapes) {
  ForeignElementEntry entry;
  entry.path = std::move(path);
  entry.element = recorded_element_name(element);
  if (const XmlElement* properties = first_descendant(element, "cNvPr")) {
    entry.name = copy_attribute(*properties, "name");
    entry.description = copy_attribute(*properties, "descr");
    entry.hidden = flag_attribute_or_false(*properties, "hidden");
  }
  entry.relationship_ids = scanner.referenced_ids(element);
  entry.preceding_shapes = preceding_shapes;
  return entry;
}

}  // namespace vmq::pptx::read

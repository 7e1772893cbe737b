// A second walk over a part's shape tree that records where each shape
// element stands in the part's XML and what the model records leave out
// (see pptx/model/source_index/shape_source_index.h). The walk keeps its own
// stack and never fails. Like the shape-tree reader it nests at most
// kMaxGroupNesting groups and alternate-content blocks deep; a deeper one is
// recorded as a foreign element, so shape entries match the model's nodes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "pptx/model/source_index/shape_source_index.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// The ids of a part's relationships: all the index needs of them. Built from
// any relationship list whose entries have an `id` text; the list must
// outlive this value.
class PartRelationshipIds {
 public:
  PartRelationshipIds() = default;
  template <typename Relationship>
  explicit PartRelationshipIds(const std::vector<Relationship>& relationships) {
    sorted_.reserve(relationships.size());
    for (const Relationship& relationship : relationships) sorted_.emplace_back(relationship.id);
    std::sort(sorted_.begin(), sorted_.end());
  }
  bool contains(std::string_view id) const { return std::binary_search(sorted_.begin(), sorted_.end(), id); }

 private:
  std::vector<std::string_view> sorted_;
};

// The given path followed by the extra indices.
ElementPath join_element_path(const ElementPath& path, std::initializer_list<uint32_t> extra);

// Indexes the children of a shape tree element ("spTree", or a group) whose
// own path is `tree_path`, appending shapes and other elements in document
// order. The chosen branch of an "AlternateContent" block is indexed in its
// place, at the same level.
void index_shape_sources(const XmlElement& tree, const ElementPath& tree_path, const PartRelationshipIds& relationships,
                         std::vector<ShapeSourceEntry>& shapes, std::vector<ForeignElementEntry>& foreign);

// The children of "p" elements of a text body that are neither runs, breaks,
// fields nor paragraph properties; `body_path` is the "txBody"'s path.
void index_paragraph_inline_elements(const XmlNodes& body_children, const ElementPath& body_path,
                                     const StorySource& story, std::vector<InlineElementEntry>& out);

// A shape-tree child that is no shape; `preceding_shapes` is the length of
// the shape list it was met beside.
ForeignElementEntry index_foreign_element(const XmlElement& element, const ElementPath& path,
                                          const PartRelationshipIds& relationships, uint64_t preceding_shapes);

// Attribute values in the subtree (prefixed names, namespace declarations
// passed over) that are ids of the part's relationships; each once, in the
// order first met.
std::vector<std::string> collect_referenced_relationship_ids(const XmlElement& element,
                                                             const PartRelationshipIds& relationships);

// The qualified name recorded for an element: for an "AlternateContent"
// block, the first element inside its first branch that has one.
std::string recorded_element_name(const XmlElement& element);

// What the loader keeps per slide: the index of "spTree" inside "cSld" of the
// part's root element; empty lists when either is missing.
ShapeSourceIndex index_part_shape_tree(const XmlElement& root, const PartRelationshipIds& relationships);

}  // namespace vmq::pptx::read

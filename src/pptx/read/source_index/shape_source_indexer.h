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
    for (std::string_view id : sorted_) note_shape(id);
  }
  bool contains(std::string_view id) const { return position(id) != kAbsent; }
  // The sorted position of the first id equal to `id`, or kAbsent. Most
  // attribute values are numbers or keywords, so length and first byte turn
  // them away before any search.
  size_t position(std::string_view id) const {
    if (id.size() < min_size_ || id.size() > max_size_) return kAbsent;
    if (id.empty() ? !has_empty_ : !first_byte_taken(static_cast<unsigned char>(id[0]))) return kAbsent;
    auto found = std::lower_bound(sorted_.begin(), sorted_.end(), id);
    if (found == sorted_.end() || *found != id) return kAbsent;
    return static_cast<size_t>(found - sorted_.begin());
  }
  size_t size() const { return sorted_.size(); }

  // The length and first-byte test of position(), copied out so that a walk
  // over many values can hold it in registers. passes(v) is false only when
  // position(v) is kAbsent.
  struct QuickTest {
    size_t min_size;
    size_t size_span;  // max_size - min_size
    bool has_empty;
    uint64_t first_bytes[4];
    bool passes(std::string_view id) const {
      if (id.size() - min_size > size_span) return false;  // also below min_size: wraps
      if (id.empty()) return has_empty;
      const auto byte = static_cast<unsigned char>(id[0]);
      return (first_bytes[byte / 64] >> (byte % 64)) & 1;
    }
  };
  // Only for a non-empty list (whose sizes make a span).
  QuickTest quick_test() const {
    return QuickTest{min_size_, max_size_ - min_size_, has_empty_,
                     {first_bytes_[0], first_bytes_[1], first_bytes_[2], first_bytes_[3]}};
  }

  static constexpr size_t kAbsent = static_cast<size_t>(-1);

 private:
  void note_shape(std::string_view id) {
    min_size_ = std::min(min_size_, id.size());
    max_size_ = std::max(max_size_, id.size());
    if (id.empty()) {
      has_empty_ = true;
    } else {
      const auto byte = static_cast<unsigned char>(id[0]);
      first_bytes_[byte / 64] |= uint64_t{1} << (byte % 64);
    }
  }
  bool first_byte_taken(unsigned char byte) const { return (first_bytes_[byte / 64] >> (byte % 64)) & 1; }

  std::vector<std::string_view> sorted_;
  size_t min_size_ = static_cast<size_t>(-1);
  size_t max_size_ = 0;
  bool has_empty_ = false;
  uint64_t first_bytes_[4] = {};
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
// fields nor paragraph properties. The "txBody"'s path is `owner_path`
// followed by `body_steps`: it is only built into the paths of what is found,
// and most bodies hold nothing to find.
void index_paragraph_inline_elements(const XmlNodes& body_children, const ElementPath& owner_path,
                                     std::initializer_list<uint32_t> body_steps, const StorySource& story,
                                     std::vector<InlineElementEntry>& out);

class SubtreeScanner;

// A shape-tree child that is no shape; `preceding_shapes` is the length of
// the shape list it was met beside. The scanner gathers its ids.
ForeignElementEntry index_foreign_element(const XmlElement& element, ElementPath path, SubtreeScanner& scanner,
                                          uint64_t preceding_shapes);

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

// The index of a slide part together with whether any element below its
// root is a connector ("cxnSp"): one walk over the part gives both.
struct PartShapeTreeScan {
  ShapeSourceIndex index;
  bool holds_connector = false;
};
PartShapeTreeScan scan_part_shape_tree(const XmlElement& root, const PartRelationshipIds& relationships);

}  // namespace vmq::pptx::read

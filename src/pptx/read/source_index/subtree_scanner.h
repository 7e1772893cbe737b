// The one walk the source index makes over each element's subtree: it
// gathers the relationship ids the subtree references and, on the side,
// notes whether the subtree holds a connector ("cxnSp"), so the loader
// needs no further walk over the same elements to tell. One scanner serves
// a whole part and keeps its buffers between subtrees.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

class SubtreeScanner {
 public:
  explicit SubtreeScanner(const PartRelationshipIds& relationships) : relationships_(relationships) {}

  // collect_referenced_relationship_ids(element), noting connectors in the
  // element and below.
  std::vector<std::string> referenced_ids(const XmlElement& element);
  // Notes connectors in the element and below, unless one was seen already.
  void note_connectors(const XmlElement& element);
  // Notes a connector at this single element.
  void note_connector_at(const XmlElement& element);

  bool saw_connector() const { return saw_connector_; }

 private:
  void consider(const XmlElement& element, std::vector<std::string>& found);

  const PartRelationshipIds& relationships_;
  bool saw_connector_ = false;
  // Pre-order with an explicit stack, kept between subtrees; input controls the depth.
  std::vector<std::pair<const XmlElement*, size_t>> stack_;
  // Which relationship ids the current subtree met: mark_[i] == round_ for
  // the id at sorted position i.
  std::vector<uint32_t> mark_;
  uint32_t round_ = 0;
};

}  // namespace vmq::pptx::read

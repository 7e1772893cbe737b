// The one walk the source index makes over each element's subtree: it
// gathers the relationship ids the subtree references and, on the side,
// notes whether the subtree holds a connector ("cxnSp"), so the loader
// needs no further walk over the same elements to tell. One scanner serves
// a whole part and keeps its buffers between subtrees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// has_local_name(name, "cxnSp"), asked of nearly every element of a slide:
// the last byte turns almost every other name away before the rest is looked at.
inline bool names_connector(std::string_view name) {
  return !name.empty() && name.back() == 'p' && has_local_name(name, "cxnSp");
}

class SubtreeScanner {
 public:
  explicit SubtreeScanner(const PartRelationshipIds& relationships) : relationships_(relationships) {}

  // collect_referenced_relationship_ids(element), noting connectors in the
  // element and below.
  std::vector<std::string> referenced_ids(const XmlElement& element);
  // Notes connectors in the element and below, unless one was seen already.
  void note_connectors(const XmlElement& element);
  // Notes a connector at this single element.
  void note_connector_at(const XmlElement& element) {
    if (!saw_connector_ && names_connector(element.name)) saw_connector_ = true;
  }

  bool saw_connector() const { return saw_connector_; }

 private:
  // Where the walk stands among one element's children.
  struct Cursor {
    const XmlNode* next;
    const XmlNode* end;
  };

  // Calls visit(child) for every element below `root` in pre-order (an
  // element before its children) until a call returns false.
  template <typename Visit>
  void walk_below(const XmlElement& root, Visit&& visit);
  // Records the relationship id `attribute` holds, unless it holds none,
  // cannot name a relationship or the subtree met the id already. Out of
  // line: few values get this far.
  [[gnu::noinline]] void note_candidate(const XmlAttribute& attribute, std::vector<std::string>& found);

  const PartRelationshipIds& relationships_;
  bool saw_connector_ = false;
  // Pre-order with an explicit stack, kept between subtrees; input controls the depth.
  std::vector<Cursor> stack_;
  // Which relationship ids the current subtree met: mark_[i] == round_ for
  // the id at sorted position i.
  std::vector<uint32_t> mark_;
  uint32_t round_ = 0;
};

}  // namespace vmq::pptx::read

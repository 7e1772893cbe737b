#include <algorithm>
#include <string_view>
#include <vector>

#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/read/xml_lookup.h"

namespace vmq::pptx::read {
namespace {

// Namespace declarations ("xmlns:r") name namespaces, never relationships.
bool may_hold_relationship_id(std::string_view qualified_name) {
  if (qualified_name.find(':') == std::string_view::npos) return false;
  return !(qualified_name.size() > 4 && qualified_name.starts_with("xmlns"));
}

}  // namespace

template <typename Visit>
void SubtreeScanner::walk_below(const XmlElement& root, Visit&& visit) {
  stack_.clear();
  // The range being walked stays in locals; the stack holds only the rest
  // of the ranges above it.
  const XmlNode* node = root.children.begin();
  const XmlNode* end = root.children.end();
  for (;;) {
    while (node != end) {
      const XmlElement* child = (node++)->as_element();
      if (!child) continue;
      if (!visit(*child)) return;
      if (child->children.empty()) continue;
      // Down into the child's children: the siblings after it wait on the
      // stack unless there are none.
      if (node != end) stack_.push_back(Cursor{node, end});
      node = child->children.begin();
      end = child->children.end();
    }
    if (stack_.empty()) return;
    node = stack_.back().next;
    end = stack_.back().end;
    stack_.pop_back();
  }
}

void SubtreeScanner::note_candidate(const XmlAttribute& attribute, std::vector<std::string>& found) {
  const size_t position = relationships_.position(attribute.value);
  if (position == PartRelationshipIds::kAbsent || !may_hold_relationship_id(attribute.name) ||
      mark_[position] == round_)
    return;
  mark_[position] = round_;
  found.push_back(attribute.value.str());
}

std::vector<std::string> SubtreeScanner::referenced_ids(const XmlElement& element) {
  std::vector<std::string> found;
  if (relationships_.size() == 0) {  // nothing to find: connectors only
    note_connectors(element);
    return found;
  }
  if (mark_.size() != relationships_.size()) mark_.assign(relationships_.size(), 0);
  if (++round_ == 0) {  // wrapped: forget every old mark
    std::fill(mark_.begin(), mark_.end(), 0);
    round_ = 1;
  }
  // This runs for every element of a slide: the test that turns nearly every
  // attribute value away and the connector flag stay in locals, and only a
  // value that passes the test goes on, out of line, to the search.
  const PartRelationshipIds::QuickTest quick = relationships_.quick_test();
  bool connector = saw_connector_;
  const auto consider = [&](const XmlElement& at) {
    if (!connector && names_connector(at.name)) connector = true;
    for (const XmlAttribute& attribute : at.attributes) {
      if (quick.passes(attribute.value)) [[unlikely]] note_candidate(attribute, found);
    }
  };
  consider(element);
  walk_below(element, [&](const XmlElement& child) {
    consider(child);
    return true;
  });
  saw_connector_ = connector;
  return found;
}

void SubtreeScanner::note_connectors(const XmlElement& element) {
  note_connector_at(element);
  if (saw_connector_) return;
  walk_below(element, [&](const XmlElement& child) {
    note_connector_at(child);
    return !saw_connector_;
  });
}

std::vector<std::string> collect_referenced_relationship_ids(const XmlElement& element,
                                                             const PartRelationshipIds& relationships) {
  SubtreeScanner scanner(relationships);
  return scanner.referenced_ids(element);
}

}  // namespace vmq::pptx::read

#include <string_view>
#include <utility>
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

void SubtreeScanner::note_connector_at(const XmlElement& element) {
  if (!saw_connector_ && has_local_name(element.name, "cxnSp")) saw_connector_ = true;
}

void SubtreeScanner::consider(const XmlElement& element, std::vector<std::string>& found) {
  note_connector_at(element);
  for (const XmlAttribute& attribute : element.attributes) {
    // The id test first: it turns nearly every value away at a glance.
    const size_t position = relationships_.position(attribute.value);
    if (position == PartRelationshipIds::kAbsent || !may_hold_relationship_id(attribute.name)) continue;
    if (mark_[position] == round_) continue;
    mark_[position] = round_;
    found.push_back(attribute.value);
  }
}

std::vector<std::string> SubtreeScanner::referenced_ids(const XmlElement& element) {
  std::vector<std::string> found;
  if (mark_.size() != relationships_.size()) mark_.assign(relationships_.size(), 0);
  if (++round_ == 0) {  // wrapped: forget every old mark
    std::fill(mark_.begin(), mark_.end(), 0);
    round_ = 1;
  }
  // Pre-order: an element before its children.
  consider(element, found);
  stack_.clear();
  stack_.emplace_back(&element, 0);
  while (!stack_.empty()) {
    auto& [parent, next] = stack_.back();
    if (next == parent->children.size()) {
      stack_.pop_back();
      continue;
    }
    const XmlElement* child = parent->children[next++].as_element();
    if (!child) continue;
    consider(*child, found);
    if (!child->children.empty()) stack_.emplace_back(child, 0);
  }
  return found;
}

void SubtreeScanner::note_connectors(const XmlElement& element) {
  note_connector_at(element);
  if (saw_connector_ || element.children.empty()) return;
  // Leaf elements (most of a part) are checked without being pushed.
  stack_.clear();
  stack_.emplace_back(&element, 0);
  while (!stack_.empty()) {
    auto& [parent, next] = stack_.back();
    if (next == parent->children.size()) {
      stack_.pop_back();
      continue;
    }
    const XmlElement* child = parent->children[next++].as_element();
    if (!child) continue;
    if (has_local_name(child->name, "cxnSp")) {
      saw_connector_ = true;
      return;
    }
    if (!child->children.empty()) stack_.emplace_back(child, 0);
  }
}

std::vector<std::string> collect_referenced_relationship_ids(const XmlElement& element,
                                                             const PartRelationshipIds& relationships) {
  SubtreeScanner scanner(relationships);
  return scanner.referenced_ids(element);
}

}  // namespace vmq::pptx::read

#include <optional>
#include <vector>

#include "pptx/model/tree/shape_node.h"
#include "pptx/read/source_index/child_positions.h"
#include "pptx/read/source_index/shape_entry.h"
#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/xml/alternate_content.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// One shape-tree level being walked: a tree, a group, or the chosen branch
// of an "AlternateContent" block (which appends to its parent's lists).
//
// The lists belong to the entry or caller one level up. That owner's list is
// not appended to while this frame is on the stack (the walk is depth
// first), so the pointers stay valid until the frame is popped.
struct Frame {
  const XmlElement* tree;
  ElementPath path;
  std::vector<ShapeSourceEntry>* shapes;
  std::vector<ForeignElementEntry>* foreign;
  int depth = 0;  // groups and alternate-content blocks around `tree`
  size_t next_node = 0;
  uint32_t next_element_index = 0;
};

bool is_skipped_tree_child(std::string_view local) {
  return local == "extLst" || local == "grpSpPr" || local == "nvGrpSpPr";
}

// The element index, among the block's element children, of the branch
// `select_alternate_content` picks; none when it picks nothing.
std::optional<IndexedChild> chosen_branch(const XmlElement& alternate_content) {
  const std::optional<size_t> position = select_alternate_content(alternate_content);
  if (!position) return std::nullopt;
  uint32_t index = 0;
  for (size_t i = 0; i < *position; ++i) {
    if (alternate_content.children[i].is_element()) ++index;
  }
  const XmlElement* branch = alternate_content.children[*position].as_element();
  if (!branch) return std::nullopt;
  return IndexedChild{branch, index};
}

}  // namespace

namespace {

// The walk itself. Besides the index, every element of the tree's subtree
// passes through `scanner` once (the indexed ones while their ids are
// gathered, the rest only for connectors), so the scanner can tell whether
// the subtree holds a connector.
void index_tree_sources(const XmlElement& tree, const ElementPath& tree_path, SubtreeScanner& scanner,
                        std::vector<ShapeSourceEntry>& shapes, std::vector<ForeignElementEntry>& foreign) {
  std::vector<Frame> stack;
  stack.push_back(Frame{&tree, tree_path, &shapes, &foreign});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_node == frame.tree->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlElement* child = frame.tree->children[frame.next_node++].as_element();
    if (!child) continue;
    const uint32_t index = frame.next_element_index++;
    const std::string_view local = local_part(child->name);
    // The shape-tree reader leaves out groups and alternate content nested
    // deeper than this, so shape entries pair one to one with model nodes.
    // Such an element is kept here as a foreign element instead, which
    // also bounds how deep entries nest.
    const bool nests = local == "grpSp" || local == "AlternateContent";
    if (nests && frame.depth >= kMaxGroupNesting) {
      frame.foreign->push_back(
          index_foreign_element(*child, join_element_path(frame.path, {index}), scanner, frame.shapes->size()));
      continue;
    }
    if (is_shape_element(local)) {
      frame.shapes->push_back(describe_shape_element(*child, join_element_path(frame.path, {index}), scanner));
      ShapeSourceEntry& entry = frame.shapes->back();
      if (local == "grpSp") {
        // Copy before push_back: it may move the frame we hold.
        Frame group{child, entry.path, &entry.children, &entry.foreign_elements, frame.depth + 1};
        stack.push_back(std::move(group));
      }
      continue;
    }
    if (is_skipped_tree_child(local)) {
      scanner.note_connectors(*child);
      continue;
    }
    if (local == "AlternateContent") {
      if (const std::optional<IndexedChild> branch = chosen_branch(*child)) {
        // The branches not read are looked at for connectors only.
        scanner.note_connector_at(*child);
        for_each_indexed_child(*child, [&](const XmlElement& other, uint32_t) {
          if (&other == branch->element) {
            scanner.note_connector_at(other);
          } else {
            scanner.note_connectors(other);
          }
        });
        Frame inner{branch->element, join_element_path(frame.path, {index, branch->index}), frame.shapes,
                    frame.foreign, frame.depth + 1};
        stack.push_back(std::move(inner));
        continue;
      }
    }
    frame.foreign->push_back(
        index_foreign_element(*child, join_element_path(frame.path, {index}), scanner, frame.shapes->size()));
  }
}

}  // namespace

void index_shape_sources(const XmlElement& tree, const ElementPath& tree_path, const PartRelationshipIds& relationships,
                         std::vector<ShapeSourceEntry>& shapes, std::vector<ForeignElementEntry>& foreign) {
  SubtreeScanner scanner(relationships);
  index_tree_sources(tree, tree_path, scanner, shapes, foreign);
}

PartShapeTreeScan scan_part_shape_tree(const XmlElement& root, const PartRelationshipIds& relationships) {
  PartShapeTreeScan scan;
  SubtreeScanner scanner(relationships);
  // Everything below the root but the indexed tree is looked at for
  // connectors only.
  const IndexedChild common = find_child_indexed(root, "cSld");
  const IndexedChild tree = common ? find_child_indexed(*common.element, "spTree") : IndexedChild{};
  for (const XmlNode& node : root.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (child != common.element) {
      scanner.note_connectors(*child);
      continue;
    }
    scanner.note_connector_at(*child);
    for (const XmlNode& inner_node : child->children) {
      const XmlElement* inner = inner_node.as_element();
      if (inner && inner != tree.element) scanner.note_connectors(*inner);
    }
  }
  if (tree) {
    scanner.note_connector_at(*tree.element);
    index_tree_sources(*tree.element, ElementPath{common.index, tree.index}, scanner, scan.index.shapes,
                       scan.index.foreign_elements);
  }
  scan.holds_connector = scanner.saw_connector();
  return scan;
}

ShapeSourceIndex index_part_shape_tree(const XmlElement& root, const PartRelationshipIds& relationships) {
  return scan_part_shape_tree(root, relationships).index;
}

}  // namespace vmq::pptx::read

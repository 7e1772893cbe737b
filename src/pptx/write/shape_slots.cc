/*
 * Flattens a container's shapes into an ordered list of slots, each an address that can be
 * followed back to the element. The scan takes direct shape children as they come and hands each
 * mc:AlternateContent to a walk that keeps its own stack of frames, so nested blocks need no
 * recursion. A slot's place in the list is the index by which edits name a shape, so the same
 * connector setting has to be used wherever those indices are made or read.
 */
#include "pptx/write/shape_slots.h"

#include <optional>
#include <utility>

#include "pptx/xml/alternate_content.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

bool is_shape_element(std::string_view local, bool with_connectors) {
  if (local == "sp" || local == "pic" || local == "grpSp" || local == "graphicFrame") return true;
  return with_connectors && local == "cxnSp";
}

namespace {

// One mc:AlternateContent being walked: its chosen branch and the next
// child of that branch to look at.
struct Frame {
  const XmlElement* branch = nullptr;
  size_t branch_index = 0;
  size_t next = 0;
  std::vector<size_t> path;  // the path to the block itself
};

// A frame for `block`, or none when it has no branch to use.
std::optional<Frame> enter(const XmlElement& block, std::vector<size_t> path) {
  const std::optional<size_t> branch_index = select_alternate_content(block);
  if (!branch_index) return std::nullopt;
  const XmlElement* branch = block.children[*branch_index].as_element();
  if (branch == nullptr) return std::nullopt;
  return Frame{branch, *branch_index, 0, std::move(path)};
}

void collect_in_block(const XmlElement& block, size_t top, bool with_connectors, std::vector<ShapeSlot>& slots) {
  std::vector<Frame> stack;
  if (auto first = enter(block, {})) stack.push_back(std::move(*first));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= frame.branch->children.size()) {
      stack.pop_back();
      continue;
    }
    // Advanced before a nested block is entered, so that this frame resumes after the block once
    // the nested frame is popped.
    const size_t j = frame.next++;
    const XmlElement* inner = frame.branch->children[j].as_element();
    if (inner == nullptr) continue;
    const std::string_view local = local_name(inner->name);
    const bool shape = is_shape_element(local, with_connectors);
    if (!shape && local != "AlternateContent") continue;
    // Two steps are added per level: child 2 of branch 1 gets {1, 2}, and a shape at child 3 of
    // branch 0 in a block nested there gets {1, 2, 0, 3}. A group becomes one slot and its members
    // are not entered.
    std::vector<size_t> path = frame.path;
    path.push_back(frame.branch_index);
    path.push_back(j);
    if (shape) {
      slots.push_back({top, std::move(path)});
    } else if (auto nested = enter(*inner, std::move(path))) {
      stack.push_back(std::move(*nested));  // `frame` is not used after this
    }
  }
}

}  // namespace

std::vector<ShapeSlot> collect_shape_slots(const XmlElement& container, bool with_connectors) {
  std::vector<ShapeSlot> slots;
  for (size_t i = 0; i < container.children.size(); ++i) {
    const XmlElement* child = container.children[i].as_element();
    if (child == nullptr) continue;
    const std::string_view local = local_name(child->name);
    if (is_shape_element(local, with_connectors)) {
      slots.push_back({i, {}});
    } else if (local == "AlternateContent") {
      collect_in_block(*child, i, with_connectors, slots);
    }
  }
  return slots;
}

}  // namespace vmq::pptx::write

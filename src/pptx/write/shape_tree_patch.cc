// Rebuilding a shape container's children in the edited z-order. Nodes move
// from the old child list to the new one; a moved node leaves a vacant mark
// that later scans skip. Non-shape children keep their place relative to the
// shapes around them; an mc:AlternateContent is emitted once, whole, where
// the first shape inside it is named.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "pptx/write/shape_element_patch.h"
#include "pptx/write/shape_slots.h"
#include "pptx/write/slide_shapes.h"
#include "pptx/xml/alternate_content.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

const XmlElement* element_at(const XmlNodes& nodes, size_t i) { return i < nodes.size() ? nodes[i].as_element() : nullptr; }
XmlElement* element_at(XmlNodes& nodes, size_t i) { return i < nodes.size() ? nodes[i].as_element() : nullptr; }

bool is_named(const XmlNode& node, std::string_view local) {
  const XmlElement* element = node.as_element();
  return element != nullptr && local_name(element->name) == local;
}

// Holds the state of one rebuild. Slot tops and vacant_ are indexed by position in old_, which
// keeps its length throughout, so an index stays valid after its node has moved out to fresh_.
class TreePatch {
 public:
  TreePatch(XmlElement& container, const std::vector<ShapePatch>& patches, SlideWriteContext& slide)
      : container_(container), patches_(patches), slide_(slide) {}

  // Slots are collected first because they are read from the children that the next line moves
  // away. After a failure the container has no children, so the caller must discard the tree
  // instead of storing it.
  PackageStatus run() {
    slots_ = collect_shape_slots(container_, slide_.with_connectors);
    old_ = std::move(container_.children);
    container_.children = XmlNodes();
    vacant_.assign(old_.size(), false);
    drop_deleted_inside_alternate_content();
    fresh_.reserve(old_.size());
    emit_leading();
    if (auto failed = emit_entries()) return failed;
    emit_rest();
    container_.children = std::move(fresh_);
    return std::nullopt;
  }

 private:
  opc::PackageError fail(std::string detail) const { return opc::PackageError::write(slide_.part_path, std::move(detail)); }
  static std::string index_text(uint64_t index) { return std::to_string(index); }

  bool is_shape(const XmlNode& node) const {
    const XmlElement* element = node.as_element();
    return element != nullptr && is_shape_element(local_name(element->name), slide_.with_connectors);
  }

  void move_to_fresh(size_t i) {
    fresh_.push_back(std::move(old_[i]));
    vacant_[i] = true;
  }

  // Every not yet moved child before `end` that is not a shape element.
  void move_non_shapes_before(size_t end) {
    for (size_t i = 0; i < end && i < old_.size(); ++i) {
      if (!vacant_[i] && !is_shape(old_[i])) move_to_fresh(i);
    }
  }

  size_t first_extension_list() const {
    for (size_t i = 0; i < old_.size(); ++i) {
      if (is_named(old_[i], "extLst")) return i;
    }
    return old_.size();
  }

  // A block moves as a single node, so shapes deleted inside it must be cut out before anything is
  // emitted. Deleted shapes that are direct children need no work here: no entry names them and
  // emit_rest passes over them.
  void drop_deleted_inside_alternate_content() {
    std::vector<bool> referenced(slots_.size(), false);
    for (const ShapePatch& patch : patches_) {
      uint64_t index = 0;
      if (const auto* keep = std::get_if<KeepShape>(&patch)) index = keep->source_index;
      else if (const auto* update = std::get_if<UpdateShape>(&patch)) index = update->source_index;
      else continue;
      // An index out of range is only ignored here; emit_source_shape reports it when it reaches
      // the entry.
      if (index < slots_.size()) referenced[index] = true;
    }
    struct Block {
      size_t slot_count = 0;
      std::vector<std::vector<size_t>> deleted;
    };
    std::map<size_t, Block> blocks;
    for (size_t s = 0; s < slots_.size(); ++s) {
      if (slots_[s].path.empty()) continue;
      Block& block = blocks[slots_[s].top];
      ++block.slot_count;
      if (!referenced[s]) block.deleted.push_back(slots_[s].path);
    }
    for (auto& [top, block] : blocks) {
      if (block.deleted.empty()) continue;
      XmlElement& holder = *old_[top].as_element();
      // The block goes whole only if each of its slots is deleted and its chosen branch has no
      // other element. Otherwise the deleted shapes are cut out one by one and the rest of the
      // block stays.
      if (block.deleted.size() == block.slot_count && holds_only(holder, block.deleted)) {
        vacant_[top] = true;  // dropped whole
        continue;
      }
      // Erasing from the largest path down keeps the remaining paths valid: with {0, 1} and {0,
      // 3}, removing child 3 first leaves child 1 where its path says it is.
      std::sort(block.deleted.begin(), block.deleted.end());
      for (auto path = block.deleted.rbegin(); path != block.deleted.rend(); ++path) remove_at(holder, top, *path);
    }
  }

  // Whether the chosen branch holds nothing but the deleted shapes.
  static bool holds_only(const XmlElement& holder, const std::vector<std::vector<size_t>>& deleted) {
    const std::optional<size_t> branch_index = select_alternate_content(holder);
    const XmlElement* branch = branch_index ? element_at(holder.children, *branch_index) : nullptr;
    if (branch == nullptr) return false;
    for (size_t j = 0; j < branch->children.size(); ++j) {
      if (!branch->children[j].is_element()) continue;
      const std::vector<size_t> path{*branch_index, j};
      if (std::find(deleted.begin(), deleted.end(), path) == deleted.end()) return false;
    }
    return true;
  }

  // Erases one node and then repairs the slots that pass through the same parent. Erasing {0, 1}
  // turns {0, 2} into {0, 1} and the deeper {0, 2, 1, 0} into {0, 1, 1, 0}. Without this, later
  // updates would follow old paths to the wrong element.
  void remove_at(XmlElement& holder, size_t top, const std::vector<size_t>& path) {
    XmlElement* parent = &holder;
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      XmlElement* next = path[k] < parent->children.size() ? parent->children[path[k]].as_element() : nullptr;
      if (next == nullptr) return;
      parent = next;
    }
    const size_t last = path.size() - 1;
    if (path[last] >= parent->children.size()) return;
    parent->children.erase(parent->children.begin() + path[last]);
    for (ShapeSlot& slot : slots_) {
      if (slot.top != top || slot.path.size() < path.size()) continue;
      if (!std::equal(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(last), slot.path.begin())) continue;
      if (slot.path[last] > path[last]) --slot.path[last];
    }
  }

  // Puts the container's own property elements ahead of any shape, even when the first entry is an
  // insertion. Without slots, everything up to the extension list counts as leading.
  void emit_leading() {
    const size_t first = slots_.empty() ? first_extension_list() : slots_.front().top;
    move_non_shapes_before(first);
  }

  PackageStatus emit_entries() {
    // The last entry that names a source shape. Insertions after it go behind the remaining
    // non-shape children but before "extLst"; earlier insertions are written right where they
    // stand in the order. For keep, insert, keep, insert this is entry 2, so only the final
    // insertion moves those children first.
    std::optional<size_t> last_kept;
    for (size_t k = 0; k < patches_.size(); ++k) {
      if (!std::holds_alternative<InsertShape>(patches_[k])) last_kept = k;
    }
    for (size_t k = 0; k < patches_.size(); ++k) {
      const ShapePatch& patch = patches_[k];
      if (const auto* insert = std::get_if<InsertShape>(&patch)) {
        if ((!last_kept || k > *last_kept) && !old_.empty()) move_non_shapes_before(first_extension_list());
        auto built = build_shape_element(insert->spec, slide_);
        if (auto* error = std::get_if<opc::PackageError>(&built)) return std::move(*error);
        fresh_.emplace_back(std::move(std::get<XmlElement>(built)));
        continue;
      }
      const auto* update = std::get_if<UpdateShape>(&patch);
      const uint64_t index = update != nullptr ? update->source_index : std::get<KeepShape>(patch).source_index;
      if (auto failed = emit_source_shape(index, update != nullptr ? &update->update : nullptr)) return failed;
    }
    return std::nullopt;
  }

  // Moves the child that holds the slot, unless an earlier entry already brought its block over,
  // and then applies the update to the shape in its new place. Shapes of one block therefore keep
  // their order among themselves. A direct child named a second time is refused, because its node
  // has already gone.
  PackageStatus emit_source_shape(uint64_t index, const ShapeUpdate* update) {
    if (index >= slots_.size()) return fail("shape index " + index_text(index) + " is not available");
    const ShapeSlot& slot = slots_[index];
    move_non_shapes_before(slot.top);
    size_t holder_at = 0;
    const auto moved = block_positions_.find(slot.top);
    if (!slot.path.empty() && moved != block_positions_.end()) {
      holder_at = moved->second;
    } else {
      if (vacant_[slot.top]) return fail("shape index " + index_text(index) + " was already written");
      holder_at = fresh_.size();
      move_to_fresh(slot.top);
      if (!slot.path.empty()) block_positions_[slot.top] = holder_at;
    }
    if (update == nullptr) return std::nullopt;
    XmlElement* shape = fresh_[holder_at].as_element();
    // Each step is a child index, so {1, 2} leads to child 2 of the block's branch 1. An empty
    // path leaves the moved node itself as the shape.
    for (const size_t step : slot.path) {
      shape = shape == nullptr ? nullptr : element_at(shape->children, step);
    }
    if (shape == nullptr) return fail("shape index " + index_text(index) + " is not available");
    return patch_one_shape(*shape, *update, slide_);
  }

  // A shape still in old_ at this point was named by no entry, and leaving it behind is what
  // deletes it. Other leftovers, such as the extension list, follow the last shape.
  void emit_rest() {
    for (size_t i = 0; i < old_.size(); ++i) {
      if (vacant_[i] || is_shape(old_[i])) continue;
      move_to_fresh(i);
    }
  }

  XmlElement& container_;
  const std::vector<ShapePatch>& patches_;
  SlideWriteContext& slide_;
  std::vector<ShapeSlot> slots_;
  XmlNodes old_;
  // One flag per entry of old_, set for moved nodes and for blocks dropped whole.
  std::vector<bool> vacant_;
  XmlNodes fresh_;
  // Positions and not pointers, since fresh_ may reallocate as it grows.
  std::map<size_t, size_t> block_positions_;  // mc:AlternateContent top -> place in fresh_
};

}  // namespace

PackageStatus patch_shape_element(XmlElement& container, const std::vector<ShapePatch>& patches,
                                  SlideWriteContext& slide) {
  return TreePatch(container, patches, slide).run();
}

}  // namespace vmq::pptx::write

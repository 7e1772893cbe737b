/*
 * Compares two slide lists while leaving out graphic payloads already known to be equal. During
 * the rehearsal's read, pass_over compares the texts of both rows and notes matching shape ids in
 * passed_; same_slides then lifts those payloads out of the fork, compares and puts them back. The
 * read therefore has to come first.
 */
#include "edit/batch/rehearsal_graphics.h"

#include <utility>
#include <vector>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "edit/snapshot/snapshot_roots.h"
#include "edit/snapshot/same_records.h"

namespace vmq::edit {
namespace {

crdt::MapRef shapes_root(crdt::Doc& doc) {
  auto root = existing_root_map(doc, kShapesRoot);
  return root ? *root : crdt::MapRef();
}

}  // namespace

// The first callback captures `this`, so the object must outlive every use of reads().
RehearsalGraphics::RehearsalGraphics(crdt::Doc& rehearsal, crdt::Doc& fork)
    : rehearsal_shapes_(shapes_root(rehearsal)),
      fork_shapes_(shapes_root(fork)),
      reads_{[this](std::string_view id) { return pass_over(id); },
             [](std::string_view) -> pptx::StoryView* { return nullptr; }} {}

std::optional<pptx::GraphicFrameData>* RehearsalGraphics::pass_over(std::string_view shape_id) {
  auto rehearsed = nested_map(rehearsal_shapes_, shape_id);
  auto forked = nested_map(fork_shapes_, shape_id);
  if (!rehearsed || !forked) return nullptr;
  std::optional<crdt::Any> rehearsed_scratch;
  std::optional<crdt::Any> forked_scratch;
  if (map_view_string(*rehearsed, "graphicJson", rehearsed_scratch) !=
      map_view_string(*forked, "graphicJson", forked_scratch)) {
    return nullptr;
  }
  passed_.emplace(shape_id);
  // The caller gets a writable pointer, so the shared empty value is cleared before each use.
  none_.reset();
  return &none_;
}

bool RehearsalGraphics::same_slides(const SlideList& rehearsed, SlideList& fork) const {
  if (rehearsed.size() != fork.size()) return false;
  std::vector<std::pair<ShapeRecord*, pptx::GraphicFrameData>> aside;
  std::vector<ShapeRecord*> pending;
  for (size_t i = 0; i < fork.size(); ++i) {
    for (ShapeRecord& shape : fork.edit(i).shapes) pending.push_back(&shape);
  }
  while (!pending.empty()) {
    ShapeRecord* shape = pending.back();
    pending.pop_back();
    if (shape->graphic && passed_.contains(shape->id)) {
      aside.emplace_back(shape, std::move(*shape->graphic));
      // Moving the payload out leaves the optional engaged; only reset() makes it compare as
      // absent.
      shape->graphic.reset();
    }
    for (ShapeRecord& child : shape->children) pending.push_back(&child);
  }
  bool same = true;
  for (size_t i = 0; i < rehearsed.size() && same; ++i) same = same_slide_record(rehearsed[i], fork[i]);
  // Runs after a mismatch too, since the loop above stops through `same` and does not return.
  for (auto& [shape, graphic] : aside) shape->graphic = std::move(graphic);
  return same;
}

}  // namespace vmq::edit

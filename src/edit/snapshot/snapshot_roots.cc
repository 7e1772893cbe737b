/*
 * Collects the five roots a snapshot needs in one go, stopping at the first that cannot be had, so
 * a returned SnapshotRoots is complete.
 */
#include "edit/snapshot/snapshot_roots.h"

#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {

EditResult<crdt::MapRef> existing_root_map(crdt::Doc& doc, std::string_view name) {
  auto root = root_map(doc, name);
  if (!root) return root.error();
  // Here root_map succeeded but gave no usable map. Making that an error lets callers use a
  // returned map without testing valid() again.
  if (!root->valid()) return EditError::deck_state("missing " + std::string(name));
  return root;
}

EditResult<SnapshotRoots> snapshot_roots(crdt::Doc& doc) {
  SnapshotRoots roots;
  auto meta = existing_root_map(doc, kMetaRoot);
  if (!meta) return meta.error();
  roots.meta = *meta;
  auto order = slide_order(doc);
  if (!order) return order.error();
  roots.order = *order;
  auto slides = existing_root_map(doc, kSlidesRoot);
  if (!slides) return slides.error();
  roots.slides = *slides;
  auto shapes = existing_root_map(doc, kShapesRoot);
  if (!shapes) return shapes.error();
  roots.shapes = *shapes;
  auto stories = existing_root_map(doc, kStoriesRoot);
  if (!stories) return stories.error();
  roots.stories = *stories;
  return roots;
}

}  // namespace vmq::edit

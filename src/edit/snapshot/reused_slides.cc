#include "edit/snapshot/reused_slides.h"

#include <string>
#include <string_view>
#include <vector>

#include "edit/rows/root_access.h"

namespace vmq::edit {
namespace {

// Whether the row and stories of the record, and those of its members, are
// unchanged, counting the records into `records`. `row` is the record's
// row, already found.
bool tree_unchanged(const SnapshotRoots& roots, const ShapeRecord& record, const crdt::Branch* row,
                    const ChangedRows& changes, uint64_t& records) {
  if (!changes.unchanged(row)) return false;
  ++records;
  for (const pptx::StoryView& story : record.textStories) {
    const auto text = nested_text(roots.stories, story.id);
    if (!text || !changes.unchanged(text->branch())) return false;
  }
  for (const ShapeRecord& child : record.children) {
    const auto child_row = nested_map(roots.shapes, child.id);
    if (!child_row || !tree_unchanged(roots, child, child_row->branch(), changes, records)) return false;
  }
  return true;
}

}  // namespace

bool slide_reads_as_before(const SnapshotRoots& roots, const SlideRecord& before, const ChangedRows& changes,
                           ShapeReadBudget& budget) {
  const auto row = nested_map(roots.slides, before.id);
  if (!row || !changes.unchanged(row->branch())) return false;
  // The shape order is as it was; which of its ids have a shape row need not
  // be. The read lists those that have one, each once: the records' ids are
  // distinct, so an id listed again with a row never matches the next
  // record and leaves the slide to be read.
  const auto order = slide_shape_order(*row);
  if (!order) return false;
  size_t next = 0;
  uint64_t records = 0;
  for (const std::string& id : array_strings(*order)) {
    const auto value = roots.shapes.get(id);
    if (!value) continue;
    if (next == before.shapes.size() || before.shapes[next].id != id) return false;
    if (!value->is_shared() || value->branch->ref != crdt::TypeRef::Map) return false;
    if (!tree_unchanged(roots, before.shapes[next], value->branch, changes, records)) return false;
    ++next;
  }
  if (next != before.shapes.size() || budget.left() < records) return false;
  for (; records > 0; --records) budget.take();
  return true;
}

}  // namespace vmq::edit

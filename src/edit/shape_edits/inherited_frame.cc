/*
 * Works out which frame a shape row without a positive size is edited from, and collects the keys
 * that would store it. The row's own rectangle is read first; only when its width or height is not
 * positive are the slide's source and layout parts resolved and an inherited placeholder looked
 * for. What is found goes into a FrameWrites list instead of the row, and the frame edit adds its
 * own keys to that list before writing it once.
 */
#include "edit/shape_edits/inherited_frame.h"

#include "edit/inherited/placeholder_lookup.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/root_access.h"

namespace vmq::edit {
namespace {

crdt::Any emu(int64_t value) { return crdt::Any::number(static_cast<double>(value)); }

std::optional<std::string_view> as_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

// A key set again keeps its place and takes the later value: an inherited "x" of 100 followed by a
// move to 250 leaves one "x" entry holding 250.
void FrameWrites::set(std::string_view key, crdt::Any value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  // The key is stored as a view, so its text must outlive the list, as string literals do.
  entries_.emplace_back(key, std::move(value));
}

void FrameWrites::set_rect(const ShapeRect& rect) {
  set("x", emu(rect.x));
  set("y", emu(rect.y));
  set("width", emu(rect.width));
  set("height", emu(rect.height));
}

void FrameWrites::write(crdt::MapRef& row, crdt::Transaction& txn) const {
  for (const auto& [key, value] : entries_) row.set(txn, key, value);
}

EditResult<ShapeRect> materialize_inherited_transform(EditSession& session, crdt::Transaction& txn,
                                                      std::string_view slide_id, const crdt::MapRef& row,
                                                      FrameWrites& writes) {
  auto rect = read_shape_rect(row);
  if (!rect) return rect.error();
  // Both sides must be positive; a row of 300 by 0 still goes on to the lookup.
  if (rect->width > 0 && rect->height > 0) return *rect;
  auto placeholder = get_placeholder_json(row);
  if (!placeholder) return placeholder.error();
  auto source_id = map_get_source_id(row);
  if (!source_id) return source_id.error();
  auto slide = slide_row_mut(txn, slide_id);
  if (!slide) return slide.error();
  const auto source_part = map_get_string(*slide, "sourcePartPath");
  const auto layout_part = map_get_string(*slide, "layoutPartPath");
  const ResolvedSource resolved = layout_by_part_path(session.package(), as_view(source_part), as_view(layout_part));

  ShapeRect frame = *rect;
  if (const auto* node = inherited_placeholder_transform(resolved, *source_id, *placeholder)) {
    const auto& t = node->header().transform;
    frame = ShapeRect{t.x, t.y, t.width, t.height};
    writes.set_rect(frame);
    writes.set("rotationDeg", crdt::Any::number(t.rotation_deg));
    writes.set("flipH", crdt::Any::boolean(t.flip_h));
    writes.set("flipV", crdt::Any::boolean(t.flip_v));
  } else if (*placeholder) {
    // Only the size is borrowed here; x and y stay the row's own and are not added to the writes.
    if (const auto* sized = layout_or_master_placeholder(resolved.layout, resolved.master, **placeholder)) {
      const auto& t = sized->header().transform;
      frame.width = t.width;
      frame.height = t.height;
      writes.set("width", emu(frame.width));
      writes.set("height", emu(frame.height));
    }
  }
  return frame;
}

}  // namespace vmq::edit

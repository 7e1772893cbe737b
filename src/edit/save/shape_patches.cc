/*
 * Compares shape records with their baseline and expresses the difference as keep, update or
 * insert patches against the source shapes. Matching is by record id, while a patch addresses its
 * source shape by the index held in that id, checked against the source first. An update sets only
 * the fields that differ, and groups recurse into their children with the same functions. Text
 * goes through the paragraph write-back, and image data is decoded on the way. The first error
 * ends the work and is handed up unchanged.
 */
#include "edit/save/shape_patches.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "edit/save/paragraphs_for_save.h"
#include "pptx/model/package/base64.h"
#include "pptx/write/part_names.h"

namespace vmq::edit {

namespace w = pptx::write;

namespace {

EditError write_error(std::string message) { return EditError::with_text(EditErrorKind::Write, std::move(message)); }

// Both sides must be above zero; otherwise the shape counts as having no box of its own.
bool has_size(const ShapeRecord& shape) { return shape.width > 0 && shape.height > 0; }

pptx::ShapeTransform frame_of(int64_t x, int64_t y, int64_t width, int64_t height, double rotation, bool flip_h,
                              bool flip_v) {
  pptx::ShapeTransform frame;
  frame.x = x;
  frame.y = y;
  frame.width = width;
  frame.height = height;
  frame.rotation_deg = rotation;
  frame.flip_h = flip_h;
  frame.flip_v = flip_v;
  return frame;
}

pptx::ShapeTransform frame_of(const ShapeRecord& s) {
  return frame_of(s.x, s.y, s.width, s.height, s.rotationDeg, s.flipH, s.flipV);
}

pptx::ShapeTransform frame_of(const InheritedTransform& t) {
  return frame_of(t.x, t.y, t.width, t.height, t.rotationDeg, t.flipH, t.flipV);
}

// Records a move or resize, and for a shape that had no box also the full transform to fall back
// on. It runs before the rotation and flip step of shape_update, which fills in a fallback only if
// none is set here.
void set_position_and_size(const ShapeRecord& c, const ShapeRecord& b, w::ShapeUpdate& update) {
  const bool newly_sized = has_size(c) && !has_size(b);
  // A shape that gains its first size needs its offset too, even if x and y are the same. Going
  // from 0 by 0 to 100 by 50 at (0, 0) sets both offset (0, 0) and extent (100, 50).
  if (newly_sized || c.x != b.x || c.y != b.y) update.offset = w::ShapeOffset{c.x, c.y};
  if (c.width != b.width || c.height != b.height) update.extent = w::ShapeExtent{c.width, c.height};
  if (!update.offset && !update.extent) return;
  update.rewrite_rotation = b.inherited.has_value();
  if (has_size(b)) return;
  // The condition groups as (newly sized or nothing inherited). A shape that was merely moved and
  // is still unsized falls back on the inherited frame, while its new position travels in the
  // offset.
  update.fallback_transform = newly_sized || !b.inherited ? frame_of(c) : frame_of(*b.inherited);
}

// The table cell a "table:{row}:{column}" story rest names.
std::optional<w::TableCellAddress> cell_address(std::string_view rest) {
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto row = w::parse_decimal(rest.substr(0, colon));
  const auto column = w::parse_decimal(rest.substr(colon + 1));
  if (!row || !column) return std::nullopt;
  return w::TableCellAddress{*row, *column};
}

// Adds one body for each story that is new or differs from the baseline; unchanged stories add
// nothing.
EditStatus add_text_bodies(const ShapeRecord& c, const ShapeRecord& b, w::ShapeUpdate& update) {
  std::unordered_map<std::string_view, const StoryView*> baseline_stories;
  for (const StoryView& story : b.textStories) baseline_stories[story.id] = &story;
  const std::string prefix = "story:" + c.id + ":";
  for (const StoryView& story : c.textStories) {
    const auto found = baseline_stories.find(story.id);
    const StoryView* baseline = found == baseline_stories.end() ? nullptr : found->second;
    // Length and paragraph count are compared first, which also keeps the index into the baseline
    // paragraphs in range.
    if (baseline != nullptr && baseline->length == story.length && baseline->paragraphs.size() == story.paragraphs.size()) {
      bool same = true;
      for (size_t i = 0; same && i < story.paragraphs.size(); ++i) {
        same = story_paragraph_eq(story.paragraphs[i], baseline->paragraphs[i]);
      }
      if (same) continue;
    }
    // The rest of the id is read as an address inside this shape, so a story carrying another
    // shape's id must not get that far.
    if (!std::string_view(story.id).starts_with(prefix)) {
      return write_error("story " + story.id + " does not match its shape");
    }
    w::TextBodyUpdate body;
    const std::string_view rest = std::string_view(story.id).substr(prefix.size());
    if (rest.starts_with("table:")) {
      // Six is the length of "table:", so "table:2:3" leaves "2:3", row 2 and column 3. Without a
      // cell the text would be taken for the shape's own body.
      body.cell = cell_address(rest.substr(6));
      if (!body.cell) return write_error("story " + story.id + " has no table address");
    }
    auto paragraphs = paragraphs_for_save(story, baseline);
    if (!paragraphs) return paragraphs.error();
    body.paragraphs = std::move(*paragraphs);
    update.text_bodies.push_back(std::move(body));
  }
  return std::nullopt;
}

EditResult<opc::SharedBytes> decoded_media(const PendingMedia& media) {
  std::string bytes;
  std::string error;
  if (!pptx::base64_decode(media.base64, bytes, error)) return write_error("invalid pending image data: " + error);
  return opc::SharedBytes(std::move(bytes));
}

bool same_members(const std::vector<ShapeRecord>& a, const std::vector<ShapeRecord>& b) { return a == b; }

}  // namespace

// Finds the source shape of a record within its own list, be it a slide's shapes or a group's
// children. An id ending in ":shape:2.0.5" gives 5, the place in the innermost group; the outer
// steps were already taken by the recursion.
EditResult<uint64_t> source_shape_index(const ShapeRecord& record, const std::vector<pptx::ShapeNode>& source) {
  const std::string_view id = record.id;
  const size_t marker = id.rfind(":shape:");
  std::optional<uint64_t> index;
  if (marker != std::string_view::npos) {
    std::string_view path = id.substr(marker + 7);
    if (const size_t dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(dot + 1);
    index = w::parse_decimal(path);
  }
  if (!index) return write_error("shape " + record.id + " has no source index");
  // The range test comes first so that the list is not read past its end. The id comparison then
  // catches an index that fits but points at a different shape.
  if (*index >= source.size() || source[*index].header().id != record.sourceId) {
    return write_error("shape " + record.id + " no longer addresses source shape " + std::to_string(record.sourceId) +
                       ": this update was seeded by a different parse of the file and has to be re-seeded from it");
  }
  return *index;
}

// Collects the changes of one shape that exists in both snapshots. For a group, source_children is
// the list its children's indexes refer to; for other shapes it is empty.
EditResult<w::ShapeUpdate> shape_update(const ShapeRecord& c, const ShapeRecord& b,
                                        const std::vector<pptx::ShapeNode>& source_children) {
  w::ShapeUpdate update;
  set_position_and_size(c, b, update);
  if (c.fill) {
    if (c.fill != b.fill) update.fill = *c.fill;
  } else if (b.fill) {
    // An unset fill in the update means no change, so a removed fill has to be stated as type
    // "none".
    update.fill = drawingml::ShapeFill{};
    update.fill->type = "none";
  }
  if (c.outline) {
    if (c.outline != b.outline) update.outline = *c.outline;
  } else if (b.outline) {
    // Likewise a removed outline is sent as an empty one, not left unset.
    update.outline = drawingml::ShapeOutline{};
  }
  if (c.adjustValues != b.adjustValues) {
    // The flag marks the change by itself, so clearing the values is still seen as one.
    update.adjustments_changed = true;
    update.adjust_values = c.adjustValues;
  }
  if (auto failed = add_text_bodies(c, b, update)) return *failed;
  // Equal children are skipped here, which spares the recursion for shapes that have none.
  if (!same_members(c.children, b.children)) {
    auto children = shape_patches_for_slide(c.children, b.children, source_children);
    if (!children) return children.error();
    update.children = std::move(*children);
  }
  if (c.name != b.name) update.name = c.name;
  if (c.hidden != b.hidden) update.hidden = c.hidden;
  if (c.kind == pptx::ShapeKind::shape && c.geometry != b.geometry) update.geometry = c.geometry;
  if (c.rotationDeg != b.rotationDeg) update.rotation_deg = c.rotationDeg;
  if (c.flipH != b.flipH) update.flip_h = c.flipH;
  if (c.flipV != b.flipV) update.flip_v = c.flipV;
  // A picture given new image bytes gets a media part of its own.
  if (c.kind == pptx::ShapeKind::picture && c.pendingMedia && c.pendingMedia != b.pendingMedia) {
    auto bytes = decoded_media(*c.pendingMedia);
    if (!bytes) return bytes.error();
    update.media = w::PictureMedia{c.pendingMedia->contentType, std::move(*bytes)};
  }
  // A turned or flipped shape that had no box of its own needs a whole
  // transform to carry the change.
  const bool turned = update.rotation_deg || update.flip_h || update.flip_v;
  // Uses the three values set above, so it has to come after them. If an unsized shape with an
  // inherited frame is turned, the fallback is that frame and the new angle travels in
  // rotation_deg.
  if (turned && !update.fallback_transform && !has_size(b)) {
    update.fallback_transform = b.inherited && !has_size(c) ? frame_of(*b.inherited) : frame_of(c);
  }
  return update;
}

// Gives one patch per current shape, in the current order. A baseline shape that is gone gets no
// patch, and a reordered one keeps its source index at its new place.
EditResult<std::vector<w::ShapePatch>> shape_patches_for_slide(const std::vector<ShapeRecord>& current,
                                                               const std::vector<ShapeRecord>& baseline,
                                                               const std::vector<pptx::ShapeNode>& source) {
  std::unordered_map<std::string_view, const ShapeRecord*> baseline_shapes;
  for (const ShapeRecord& shape : baseline) baseline_shapes[shape.id] = &shape;
  std::vector<w::ShapePatch> patches;
  patches.reserve(current.size());
  for (const ShapeRecord& shape : current) {
    const auto found = baseline_shapes.find(shape.id);
    if (found == baseline_shapes.end()) {
      auto spec = new_shape_spec(shape);
      if (!spec) return spec.error();
      patches.emplace_back(w::InsertShape{std::move(*spec)});
      continue;
    }
    // Resolved before the equality test, so even an untouched shape fails the save if its id no
    // longer fits the source; a keep patch would otherwise preserve the wrong shape.
    auto index = source_shape_index(shape, source);
    if (!index) return index.error();
    if (shape == *found->second) {
      patches.emplace_back(w::KeepShape{*index});
      continue;
    }
    static const std::vector<pptx::ShapeNode> kNoChildren;
    const std::vector<pptx::ShapeNode>* children = &kNoChildren;
    // The index was checked by source_shape_index, so this access is in range.
    if (const auto* group = std::get_if<pptx::GroupShape>(&source[*index])) children = &group->children;
    auto update = shape_update(shape, *found->second, *children);
    if (!update) return update.error();
    patches.emplace_back(w::UpdateShape{*index, std::move(*update)});
  }
  return patches;
}

// Describes a shape to be written without a source: a plain shape from its record, or a picture
// from its pending image data.
EditResult<w::NewShapeSpec> new_shape_spec(const ShapeRecord& record) {
  w::NewShapeSpec spec;
  spec.name = record.name;
  spec.x = record.x;
  spec.y = record.y;
  spec.width = record.width;
  spec.height = record.height;
  switch (record.kind) {
    case pptx::ShapeKind::shape: {
      if (!record.textStories.empty()) {
        // Only the first story is used, and with no baseline each paragraph is written with its
        // full content.
        auto paragraphs = paragraphs_for_save(record.textStories.front(), nullptr);
        if (!paragraphs) return paragraphs.error();
        spec.paragraphs = std::move(*paragraphs);
      }
      spec.geometry = record.geometry;
      spec.adjust_values = record.adjustValues;
      spec.fill = record.fill;
      spec.outline = record.outline;
      return spec;
    }
    case pptx::ShapeKind::picture: {
      // The pending data is the only image source a new picture has here, so a picture without it
      // fails.
      if (!record.pendingMedia) return write_error("shape " + record.id + " is a picture but carries no pending image data");
      auto bytes = decoded_media(*record.pendingMedia);
      if (!bytes) return bytes.error();
      spec.geometry = "rect";
      spec.content_type = record.pendingMedia->contentType;
      spec.picture_bytes = std::move(*bytes);
      return spec;
    }
    // Groups and graphic frames cannot be made from a record and end in the error below.
    case pptx::ShapeKind::group:
    case pptx::ShapeKind::graphicFrame:
      break;
  }
  return write_error("shape " + record.id + " cannot be written as a new shape");
}

}  // namespace vmq::edit

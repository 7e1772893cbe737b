/*
 * Stores a tree of shapes as flat rows: each node gets a row in the shapes map, its text goes into
 * the stories map, and a group's row names its children by id. RowWriter::write creates the row,
 * writes the common header and hands over to the writer for the node's kind, which may fill the
 * lists of story and child ids. Groups call back into write for each child, so the children's rows
 * are complete before the group's own lists are stored.
 */
#include "edit/bootstrap/shape_rows.h"

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/stories/story_writer.h"
#include "edit/schema/deck_schema.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

using crdt::Any;

// Holds references only, so it must not outlive the call that makes it. The slide id and colors
// stay the same for the whole tree, while the index path and depth change with each node and are
// passed along.
struct RowWriter {
  crdt::MapRef& shapes;
  crdt::MapRef& stories;
  crdt::Transaction& txn;
  std::string_view slide_id;
  const drawingml::ThemeColorsView& colors;

  EditResult<std::string> write(std::string_view index_path, const pptx::ShapeNode& node, size_t depth);

 private:
  void write_header(crdt::MapRef& row, const std::string& id, const pptx::ShapeHeader& header);
  EditStatus write_shape(crdt::MapRef& row, const std::string& id, const pptx::Shape& shape,
                         std::vector<std::string>& story_ids);
  void write_picture(crdt::MapRef& row, const pptx::Picture& picture);
  EditStatus write_frame(crdt::MapRef& row, const std::string& id, const pptx::GraphicFrame& frame,
                         std::vector<std::string>& story_ids);
  EditStatus write_group(crdt::MapRef& row, std::string_view index_path, const pptx::GroupShape& group,
                         size_t depth, std::vector<std::string>& child_ids);
  void set_text(crdt::MapRef& row, std::string_view key, std::string value) {
    row.set(txn, key, Any::string(std::move(value)));
  }
};

// string_list_value of ids the row no longer needs: moved in, not copied.
Any id_list_value(std::vector<std::string>&& ids) {
  crdt::AnyArray values;
  values.reserve(ids.size());
  for (std::string& id : ids) values.push_back(Any::string(std::move(id)));
  return Any::array(std::move(values));
}

// The model's JSON writers append to a string they are given; this wraps one so that its text can
// be used as a value.
template <typename T, typename Writer>
std::string json_text(const T& value, Writer write) {
  std::string out;
  write(value, out);
  return out;
}

void RowWriter::write_header(crdt::MapRef& row, const std::string& id, const pptx::ShapeHeader& header) {
  const auto& t = header.transform;
  set_text(row, "id", id);
  // "id" is the row's key in the document, while "sourceId" keeps the id the shape has in its own
  // header.
  row.set(txn, "sourceId", Any::number(header.id));
  set_text(row, "name", header.name);
  row.set(txn, "x", Any::number(static_cast<double>(t.x)));
  row.set(txn, "y", Any::number(static_cast<double>(t.y)));
  row.set(txn, "width", Any::number(static_cast<double>(t.width)));
  row.set(txn, "height", Any::number(static_cast<double>(t.height)));
  row.set(txn, "rotationDeg", Any::number(t.rotation_deg));
  row.set(txn, "flipH", Any::boolean(t.flip_h));
  row.set(txn, "flipV", Any::boolean(t.flip_v));
  // Written only when true, so a row without the key is a visible shape.
  if (header.hidden) row.set(txn, "hidden", Any::boolean(true));
  if (header.placeholder) set_text(row, "placeholderJson", json_text(*header.placeholder, pptx::write_placeholder));
}

EditStatus RowWriter::write_shape(crdt::MapRef& row, const std::string& id, const pptx::Shape& shape,
                                  std::vector<std::string>& story_ids) {
  set_text(row, "kind", "shape");
  set_text(row, "geometry", shape.geometry);
  // Here false is the value that gets written, so a missing key means that the shape has a preset
  // geometry.
  if (!shape.has_preset_geometry) row.set(txn, "hasPresetGeometry", Any::boolean(false));
  // The merged values are stored, not just the shape's own, so the row also holds the preset's
  // defaults.
  set_text(row, "adjustValuesJson", json_text(written_adjust_values(shape), pptx::write_adjust_values));
  if (shape.fill) set_text(row, "fillJson", json_text(*shape.fill, drawingml::write_shape_fill));
  if (shape.outline) set_text(row, "outlineJson", json_text(*shape.outline, drawingml::write_shape_outline));
  if (shape.text) {
    // The story id is derived from the row id, as a shape has at most one story. It joins the list
    // only after the story has been written; a shape without text leaves the list empty.
    std::string story_id = shape_story_id(id);
    if (auto failed = write_story(stories, txn, story_id, shape.text->paragraphs, colors)) return failed;
    story_ids.push_back(std::move(story_id));
  }
  return std::nullopt;
}

void RowWriter::write_picture(crdt::MapRef& row, const pptx::Picture& picture) {
  set_text(row, "kind", "picture");
  set_text(row, "geometry", "rect");
  if (picture.fill) set_text(row, "fillJson", json_text(*picture.fill, drawingml::write_shape_fill));
  if (picture.outline) set_text(row, "outlineJson", json_text(*picture.outline, drawingml::write_shape_outline));
  if (!picture.effects.empty()) {
    set_text(row, "blipEffectsJson", json_text(picture.effects, drawingml::write_blip_effects));
  }
  if (picture.media_part_path) set_text(row, "mediaPartPath", *picture.media_part_path);
}

EditStatus RowWriter::write_frame(crdt::MapRef& row, const std::string& id, const pptx::GraphicFrame& frame,
                                  std::vector<std::string>& story_ids) {
  set_text(row, "kind", "graphicFrame");
  set_text(row, "geometry", "rect");
  set_text(row, "graphicJson", json_text(frame.data, pptx::write_graphic_frame_data));
  // A frame that holds something other than a table is done at this point, with its data in
  // "graphicJson" alone. A table has its data there too, and its cell texts also become stories.
  const auto* table = std::get_if<pptx::Table>(&frame.data);
  if (table == nullptr) return std::nullopt;
  for (size_t r = 0; r < table->rows.size(); ++r) {
    // Cells are counted for each row separately, so rows may differ in length. The stories go row
    // by row: for two rows of two cells the list holds (0,0), (0,1), (1,0), (1,1).
    const auto& cells = table->rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      std::string story_id = table_cell_story_id(id, r, c);
      if (auto failed = write_story(stories, txn, story_id, cells[c].text.paragraphs, colors)) {
        return failed;
      }
      story_ids.push_back(std::move(story_id));
    }
  }
  return std::nullopt;
}

EditStatus RowWriter::write_group(crdt::MapRef& row, std::string_view index_path, const pptx::GroupShape& group,
                                  size_t depth, std::vector<std::string>& child_ids) {
  set_text(row, "kind", "group");
  set_text(row, "geometry", "group");
  for (size_t j = 0; j < group.children.size(); ++j) {
    // The child's position is added to the group's path: the second child of the group at "2" gets
    // "2.1", and its own first child "2.1.0".
    std::string child_path(index_path);
    child_path += '.';
    child_path += std::to_string(j);
    auto child = write(child_path, group.children[j], depth + 1);
    if (!child) return child.error();
    // Ids are added in package order, so the "children" list keeps the order of the group.
    child_ids.push_back(std::move(*child));
  }
  return std::nullopt;
}

EditResult<std::string> RowWriter::write(std::string_view index_path, const pptx::ShapeNode& node, size_t depth) {
  // The readers refuse trees deeper than this, so writing one would leave a
  // deck that cannot be read back.
  if (depth >= kMaxShapeNesting) {
    // A slide's top shapes have depth 0, so depths up to kMaxShapeNesting - 1 are accepted, the
    // same number of levels that remove_shape_subtrees can walk.
    return EditError::deck_state("shape nesting exceeds " + std::to_string(kMaxShapeNesting) + " levels");
  }
  // The id comes from the slide and the place in the tree, not from the shape's own id, so
  // repeated source ids do not make two rows collide.
  std::string id = shape_id(slide_id, index_path);
  auto row = shapes.set_map(txn, id);
  write_header(row, id, node.header());
  std::vector<std::string> story_ids;
  std::vector<std::string> child_ids;
  // Empty means success. Writing a picture cannot fail, so that branch leaves it untouched.
  EditStatus failed;
  if (const auto* shape = std::get_if<pptx::Shape>(&node)) {
    failed = write_shape(row, id, *shape, story_ids);
  } else if (const auto* picture = std::get_if<pptx::Picture>(&node)) {
    write_picture(row, *picture);
  } else if (const auto* frame = std::get_if<pptx::GraphicFrame>(&node)) {
    failed = write_frame(row, id, *frame, story_ids);
  } else {
    // std::get throws if the node is not a group, so a new kind of node needs its own branch
    // before this one.
    failed = write_group(row, index_path, std::get<pptx::GroupShape>(node), depth, child_ids);
  }
  if (failed) return *failed;
  // Both lists are stored for every kind, even when empty; remove_shape_subtrees reads them to
  // find the stories and children to remove.
  row.set(txn, "textStories", id_list_value(std::move(story_ids)));
  row.set(txn, "children", id_list_value(std::move(child_ids)));
  return id;
}

}  // namespace

// The preset's defaults go in first and the shape's own values overwrite them by name. A default
// of 16667 with an own value of 25000 gives 25000, a name the shape does not set keeps its
// default, and a name the preset does not know is kept as well.
pptx::AdjustValues written_adjust_values(const pptx::Shape& shape) {
  pptx::AdjustValues adjusts;
  for (const auto& [name, value] : drawingml::preset_default_adjusts(shape.geometry)) adjusts[name] = value;
  for (const auto& [name, value] : shape.adjust_values) adjusts[name] = value;
  return adjusts;
}

EditResult<std::string> write_shape_row(crdt::MapRef& shapes, crdt::MapRef& stories, crdt::Transaction& txn,
                                        std::string_view slide_id, std::string_view index_path,
                                        const pptx::ShapeNode& node, const drawingml::ThemeColorsView& colors) {
  RowWriter writer{shapes, stories, txn, slide_id, colors};
  // Depth starts at 0 here, whatever the index path says, so `node` must be a shape directly on
  // the slide for the nesting limit to count from the top.
  return writer.write(index_path, node, 0);
}

}  // namespace vmq::edit

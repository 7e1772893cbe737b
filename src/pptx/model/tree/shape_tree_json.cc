#include "pptx/model/tree/shape_tree_json.h"

#include <utility>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_effects_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "drawingml/model/style_reference_json.h"
#include "json/describe.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/picture/picture_fill_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/table/table_rows_json.h"
#include "pptx/model/text/text_body_json.h"

namespace px = vmq::pptx;

namespace {

bool is_true(const bool& value) { return value; }
bool is_rect(const std::string& geometry) { return geometry == "rect"; }
bool is_one(const uint32_t& span) { return span == 1; }
bool default_properties(const px::TableProperties& properties) { return properties.is_default(); }
bool no_borders(const px::TableCellBorders& borders) { return borders.empty(); }

}  // namespace

namespace vmq::json {

template <>
struct Describe<px::Shape> {
  using T = px::Shape;
  static constexpr auto shape = record<T>("Shape",
      field("header", &T::header).flatten(),
      field("geometry", &T::geometry),
      field("hasPresetGeometry", &T::has_preset_geometry).defaulted().skip_if(is_true),
      field("paths", &T::paths).defaulted().skip_if_empty(),
      field("style", &T::style).skip_if_none(),
      field("adjustValues", &T::adjust_values).defaulted(),
      field("fill", &T::fill),
      field("pictureFill", &T::picture_fill).skip_if_none(),
      field("outline", &T::outline),
      field("effects", &T::effects).skip_if_none(),
      field("text", &T::text));
};

template <>
struct Describe<px::Picture> {
  using T = px::Picture;
  static constexpr auto shape = record<T>("Picture",
      field("header", &T::header).flatten(),
      field("relationshipId", &T::relationship_id),
      field("mediaPartPath", &T::media_part_path),
      field("crop", &T::crop),
      field("effects", &T::effects).defaulted().skip_if_empty(),
      field("geometry", &T::geometry).defaulted().skip_if(is_rect),
      field("adjustValues", &T::adjust_values).defaulted().skip_if_empty(),
      field("fill", &T::fill),
      field("outline", &T::outline),
      field("shapeEffects", &T::shape_effects).skip_if_none(),
      field("style", &T::style).skip_if_none());
};

template <>
struct Describe<px::TableProperties> {
  using T = px::TableProperties;
  static constexpr auto shape = record<T>("TableProperties",
      field("firstRow", &T::first_row).defaulted(),
      field("lastRow", &T::last_row).defaulted(),
      field("firstCol", &T::first_col).defaulted(),
      field("lastCol", &T::last_col).defaulted(),
      field("bandRow", &T::band_row).defaulted(),
      field("bandCol", &T::band_col).defaulted(),
      field("styleId", &T::style_id).defaulted().skip_if_none());
};

template <>
struct Describe<px::TableCellBorders> {
  using T = px::TableCellBorders;
  static constexpr auto shape = record<T>("TableCellBorders",
      field("left", &T::left).defaulted().skip_if_none(),
      field("top", &T::top).defaulted().skip_if_none(),
      field("right", &T::right).defaulted().skip_if_none(),
      field("bottom", &T::bottom).defaulted().skip_if_none());
};

template <>
struct Describe<px::TableCell> {
  using T = px::TableCell;
  static constexpr auto shape = record<T>("TableCell",
      field("text", &T::text),
      field("gridSpan", &T::grid_span).defaulted().skip_if(is_one),
      field("rowSpan", &T::row_span).defaulted().skip_if(is_one),
      field("merged", &T::merged).defaulted().skip_if_false(),
      field("fill", &T::fill).defaulted().skip_if_none(),
      field("borders", &T::borders).defaulted().skip_if(no_borders));
};

template <>
struct Describe<px::TableRow> {
  using T = px::TableRow;
  static constexpr auto shape = record<T>("TableRow",
      field("height", &T::height).defaulted(),
      field("cells", &T::cells));
};

template <>
struct Describe<px::Table> {
  using T = px::Table;
  static constexpr auto shape = record<T>("Table",
      field("grid", &T::grid).defaulted().skip_if_empty(),
      field("properties", &T::properties).defaulted().skip_if(default_properties),
      field("rows", &T::rows).defaulted().read_with(px::read_table_rows).write_with(px::write_table_rows));
};

template <>
struct Describe<px::ChartReference> {
  using T = px::ChartReference;
  static constexpr auto shape = struct_variant<T>("GraphicFrameData::Chart",
      field("relationshipId", &T::relationship_id),
      field("partPath", &T::part_path));
};

template <>
struct Describe<px::DiagramReference> {
  using T = px::DiagramReference;
  static constexpr auto shape = struct_variant<T>("GraphicFrameData::Diagram",
      field("relationshipIds", &T::relationship_ids),
      field("drawingPartPath", &T::drawing_part_path).defaulted().skip_if_none());
};

template <>
struct Describe<px::UnknownGraphic> {
  using T = px::UnknownGraphic;
  static constexpr auto shape = struct_variant<T>("GraphicFrameData::Unknown",
      field("uri", &T::uri),
      field("picture", &T::picture).defaulted().skip_if_none());
};

template <>
struct Describe<px::GraphicFrameData> {
  static constexpr auto shape =
      internally_tagged<px::GraphicFrameData>("GraphicFrameData", "type", "table", "chart", "diagram", "unknown");
};

template <>
struct Describe<px::GraphicFrame> {
  using T = px::GraphicFrame;
  static constexpr auto shape = record<T>("GraphicFrame",
      field("header", &T::header).flatten(),
      field("data", &T::data));
};

template <>
struct Describe<px::GroupShape> {
  using T = px::GroupShape;
  static constexpr auto shape = record<T>("GroupShape",
      field("header", &T::header).flatten(),
      field("children", &T::children));
};

template <>
struct Describe<px::ShapeNode> {
  static constexpr auto shape =
      internally_tagged<px::ShapeNode>("ShapeNode", "kind", "shape", "picture", "graphicFrame", "group");
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::Shape)
VMQ_JSON_DEFINE(px::Picture)
VMQ_JSON_DEFINE(px::TableProperties)
VMQ_JSON_DEFINE(px::TableCellBorders)
VMQ_JSON_DEFINE(px::TableCell)
VMQ_JSON_DEFINE(px::TableRow)
VMQ_JSON_DEFINE(px::Table)
VMQ_JSON_DEFINE(px::ChartReference)
VMQ_JSON_DEFINE(px::DiagramReference)
VMQ_JSON_DEFINE(px::UnknownGraphic)
VMQ_JSON_DEFINE(px::GraphicFrameData)
VMQ_JSON_DEFINE(px::GraphicFrame)
VMQ_JSON_DEFINE(px::GroupShape)
VMQ_JSON_DEFINE(px::ShapeNode)

namespace vmq::pptx {

void write_shape_node(const ShapeNode& node, std::string& out) { json::append_json(out, node); }

void write_shape_nodes(const std::vector<ShapeNode>& nodes, std::string& out) { json::append_json(out, nodes); }

json::Result<std::vector<ShapeNode>> read_shape_nodes_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ShapeNode>>(bytes);
}

void write_graphic_frame_data(const GraphicFrameData& data, std::string& out) { json::append_json(out, data); }

json::Result<GraphicFrameData> read_graphic_frame_data_json(std::string_view text) {
  return json::from_text<GraphicFrameData>(text);
}

void write_table_row(const TableRow& row, std::string& out) { json::append_json(out, row); }
void write_table_cell(const TableCell& cell, std::string& out) { json::append_json(out, cell); }

namespace {

std::optional<json::Error> over_budget() { return json::Error{json::kOverBudget, 0, 0}; }

// A table payload with its rows in the full form whatever they hold.
bool write_table_data_full(json::Writer& w, const Table& table) {
  if (!w.begin_object() || !w.key("type") || !w.string("table")) return false;
  if (!table.grid.empty() && !(w.key("grid") && json::Codec<std::vector<int64_t>>::write(w, table.grid))) return false;
  if (!table.properties.is_default() &&
      !(w.key("properties") && json::Codec<TableProperties>::write(w, table.properties))) {
    return false;
  }
  if (!w.key("rows") || !json::Codec<std::vector<TableRow>>::write(w, table.rows)) return false;
  return w.end_object();
}

// Groups and frames are spelled out so that tables below them take the
// full row form; every other node is the compact writer's.
bool write_node_budgeted(json::Writer& w, const ShapeNode& node) {
  if (const auto* frame = std::get_if<GraphicFrame>(&node)) {
    const auto* table = std::get_if<Table>(&frame->data);
    if (!table) return json::Codec<ShapeNode>::write(w, node);
    return w.begin_object() && w.key("kind") && w.string("graphicFrame") &&
           json::Codec<ShapeHeader>::write_members(w, frame->header) && w.key("data") &&
           write_table_data_full(w, *table) && w.end_object();
  }
  if (const auto* group = std::get_if<GroupShape>(&node)) {
    if (!w.begin_object() || !w.key("kind") || !w.string("group") ||
        !json::Codec<ShapeHeader>::write_members(w, group->header) || !w.key("children") || !w.begin_array()) {
      return false;
    }
    for (const ShapeNode& child : group->children) {
      if (!write_node_budgeted(w, child)) return false;
    }
    return w.end_array() && w.end_object();
  }
  return json::Codec<ShapeNode>::write(w, node);
}

}  // namespace

std::optional<json::Error> write_shape_node_budgeted(json::BudgetedWriter& sink, const ShapeNode& node) {
  json::Writer writer(sink);
  if (write_node_budgeted(writer, node) && writer.ok()) return std::nullopt;
  return over_budget();
}

std::optional<json::Error> write_table_row_budgeted(json::BudgetedWriter& sink, const TableRow& row) {
  return json::write_budgeted(sink, row);
}

std::optional<json::Error> write_table_cell_budgeted(json::BudgetedWriter& sink, const TableCell& cell) {
  return json::write_budgeted(sink, cell);
}

}  // namespace vmq::pptx

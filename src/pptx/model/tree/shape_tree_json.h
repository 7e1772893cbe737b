// JSON forms of the shape tree: nodes tagged by "kind" with the header's
// keys in the node's own object, graphic-frame payloads tagged by "type",
// tables with their two row forms, and the budgeted writers of read-outs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "json/writer.h"
#include "pptx/model/tree/shape_node.h"

VMQ_JSON_DECLARE(vmq::pptx::Shape)
VMQ_JSON_DECLARE(vmq::pptx::Picture)
VMQ_JSON_DECLARE(vmq::pptx::TableProperties)
VMQ_JSON_DECLARE(vmq::pptx::TableCellBorders)
VMQ_JSON_DECLARE(vmq::pptx::TableCell)
VMQ_JSON_DECLARE(vmq::pptx::TableRow)
VMQ_JSON_DECLARE(vmq::pptx::Table)
VMQ_JSON_DECLARE(vmq::pptx::ChartReference)
VMQ_JSON_DECLARE(vmq::pptx::DiagramReference)
VMQ_JSON_DECLARE(vmq::pptx::UnknownGraphic)
VMQ_JSON_DECLARE(vmq::pptx::GraphicFrameData)
VMQ_JSON_DECLARE(vmq::pptx::GraphicFrame)
VMQ_JSON_DECLARE(vmq::pptx::GroupShape)
VMQ_JSON_DECLARE(vmq::pptx::ShapeNode)

namespace vmq::pptx {

// One node as a compact object: "kind" first, the header, the kind's keys.
void write_shape_node(const ShapeNode& node, std::string& out);
// A part's "shapes": [node,node,...], [] when empty.
void write_shape_nodes(const std::vector<ShapeNode>& nodes, std::string& out);
// Reads a node list from JSON bytes (top-level kinds must be strings).
json::Result<std::vector<ShapeNode>> read_shape_nodes_json_bytes(std::string_view bytes);

// A shape row's "graphicJson" text.
void write_graphic_frame_data(const GraphicFrameData& data, std::string& out);
json::Result<GraphicFrameData> read_graphic_frame_data_json(std::string_view text);

void write_table_row(const TableRow& row, std::string& out);
void write_table_cell(const TableCell& cell, std::string& out);

// Byte-budgeted flavours for content read-out: the same bytes, except that
// a table's rows are always in the full form. Nothing on success, else the
// "over budget" error; what was charged before a failure is not a value.
std::optional<json::Error> write_shape_node_budgeted(json::BudgetedWriter& sink, const ShapeNode& node);
std::optional<json::Error> write_table_row_budgeted(json::BudgetedWriter& sink, const TableRow& row);
std::optional<json::Error> write_table_cell_budgeted(json::BudgetedWriter& sink, const TableCell& cell);

}  // namespace vmq::pptx

// Readers of the leaf kinds of a shape tree: shapes and connectors ("sp",
// "cxnSp"), pictures ("pic"), tables ("tbl") and graphic frames. Each is
// given the element, the part context, and charges the shape budget first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "opc/package_error.h"
#include "pptx/model/table/table.h"
#include "pptx/model/tree/shape_node.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

opc::PackageResult<ShapeNode> read_sp(const XmlElement& sp, PartContext context);
opc::PackageResult<ShapeNode> read_pic(const XmlElement& pic, PartContext context);
opc::PackageResult<ShapeNode> read_graphic_frame(const XmlElement& frame, PartContext context);
// The same readers filling a node already made where it belongs (a shape
// tree's list), so the large records are never moved; after a failure the
// node is half read and the caller drops the list.
std::optional<opc::PackageError> read_sp_into(const XmlElement& sp, PartContext context, Shape& shape);
std::optional<opc::PackageError> read_pic_into(const XmlElement& pic, PartContext context, Picture& picture);
std::optional<opc::PackageError> read_graphic_frame_into(const XmlElement& frame, PartContext context,
                                                         GraphicFrame& out);
opc::PackageResult<Table> read_table(const XmlElement& tbl, PartContext context);

// A span attribute ("gridSpan", "rowSpan"): an unsigned 32-bit count, 1
// for anything that is not a positive number.
uint32_t read_span_attribute(const XmlElement& element, std::string_view name);

// The drawing part that belongs to a diagram's data part (matched by the
// number in their file names).
std::optional<std::string> resolve_diagram_drawing_path(const Relationships& relationships, std::string_view data_id);

// The 57-character URI naming an embedded OLE object's graphic data.
inline constexpr std::string_view kOleObjectUri = "http://schemas.openxmlformats.org/presentationml/2006/ole";

}  // namespace vmq::pptx::read

// JSON forms of the table-style list ("tableStyles" of the package text).
// Unset values are left out, never written as null; an edge is
// {"type":"none"} or {"type":"line", outline keys...}.
#pragma once

#include <string>
#include <string_view>

#include "drawingml/model/table_style.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::TableCellBorder)
VMQ_JSON_DECLARE(vmq::drawingml::TableStyleBorders)
VMQ_JSON_DECLARE(vmq::drawingml::TableTextStyle)
VMQ_JSON_DECLARE(vmq::drawingml::TableCellStyle)
VMQ_JSON_DECLARE(vmq::drawingml::TableStylePart)
VMQ_JSON_DECLARE(vmq::drawingml::TableStyle)
VMQ_JSON_DECLARE(vmq::drawingml::TableStyleList)

namespace vmq::drawingml {

json::Result<TableStyleList> read_table_style_list_json_bytes(std::string_view bytes);
void write_table_style_list(const TableStyleList& list, std::string& out);
void write_table_style(const TableStyle& style, std::string& out);

}  // namespace vmq::drawingml

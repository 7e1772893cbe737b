#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/fill/line_reader.h"
#include "pptx/read/shape/shape_readers.h"
#include "pptx/read/text/text_body_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

int64_t positive_or_zero(const XmlElement& element, std::string_view name) {
  auto value = read_i64_attribute(&element, name);
  return value && *value > 0 ? *value : 0;
}

// Cell margins and anchoring of "tcPr" written into the cell's text body.
void apply_cell_properties(const XmlElement& tc_pr, TextBody& body) {
  if (auto anchor = copy_attribute(tc_pr, "anchor")) body.anchor = std::move(anchor);
  if (auto vertical = copy_attribute(tc_pr, "vert")) body.vertical = std::move(vertical);
  if (auto left = read_i64_attribute(&tc_pr, "marL")) body.inset_left = left;
  if (auto top = read_i64_attribute(&tc_pr, "marT")) body.inset_top = top;
  if (auto right = read_i64_attribute(&tc_pr, "marR")) body.inset_right = right;
  if (auto bottom = read_i64_attribute(&tc_pr, "marB")) body.inset_bottom = bottom;
}

// A border line read straight into the cell's slot.
void read_border(const XmlElement* tc_pr, std::string_view name, Boxed<drawingml::ShapeOutline>& border) {
  if (!tc_pr) return;
  const XmlElement* ln = child_named(*tc_pr, name);
  if (!ln) return;
  read_line_into(*ln, border.emplace());
}

// Fills a freshly made cell in its row: cells are large, and moving each
// out of a result and again as the row grew cost more than reading it.
std::optional<opc::PackageError> read_cell_into(const XmlElement& tc, PartContext context, TableCell& cell) {
  const XmlElement* tc_pr = child_named(tc, "tcPr");
  if (const XmlElement* tx_body = child_named(tc, "txBody")) {
    auto body = read_text_body(*tx_body, context.budget, context.part_path);
    if (auto* error = std::get_if<opc::PackageError>(&body)) return std::move(*error);
    cell.text = std::move(std::get<TextBody>(body));
  }
  if (tc_pr) apply_cell_properties(*tc_pr, cell.text);
  cell.merged = flag_attribute_or_false(tc, "hMerge") || flag_attribute_or_false(tc, "vMerge");
  cell.grid_span = read_span_attribute(tc, "gridSpan");
  cell.row_span = read_span_attribute(tc, "rowSpan");
  if (tc_pr) cell.fill = first_child_fill(*tc_pr);
  read_border(tc_pr, "lnL", cell.borders.left);
  read_border(tc_pr, "lnT", cell.borders.top);
  read_border(tc_pr, "lnR", cell.borders.right);
  read_border(tc_pr, "lnB", cell.borders.bottom);
  return std::nullopt;
}

size_t count_children_named(const XmlElement& parent, std::string_view local) {
  size_t count = 0;
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (child && has_local_name(child->name, local)) ++count;
  }
  return count;
}

}  // namespace

uint32_t read_span_attribute(const XmlElement& element, std::string_view name) {
  auto value = read_u32_attribute(element, name);
  return value && *value > 0 ? *value : 1;
}

opc::PackageResult<Table> read_table(const XmlElement& tbl, PartContext context) {
  Table table;
  table.rows.reserve(count_children_named(tbl, "tr"));
  for (const XmlNode& node : tbl.children) {
    const XmlElement* tr = node.as_element();
    if (!tr || local_part(tr->name) != "tr") continue;
    TableRow& row = table.rows.emplace_back();
    row.cells.reserve(count_children_named(*tr, "tc"));
    for (const XmlNode& cell_node : tr->children) {
      const XmlElement* tc = cell_node.as_element();
      if (!tc || local_part(tc->name) != "tc") continue;
      if (auto error = read_cell_into(*tc, context, row.cells.emplace_back())) return std::move(*error);
    }
    row.height = positive_or_zero(*tr, "h");
  }
  if (const XmlElement* grid = child_named(tbl, "tblGrid")) {
    for_each_child_element(*grid, [&](const XmlElement& column) {
      if (local_part(column.name) == "gridCol") table.grid.push_back(positive_or_zero(column, "w"));
    });
  }
  if (const XmlElement* tbl_pr = child_named(tbl, "tblPr")) {
    TableProperties& properties = table.properties;
    properties.first_row = flag_attribute_or_false(*tbl_pr, "firstRow");
    properties.last_row = flag_attribute_or_false(*tbl_pr, "lastRow");
    properties.first_col = flag_attribute_or_false(*tbl_pr, "firstCol");
    properties.last_col = flag_attribute_or_false(*tbl_pr, "lastCol");
    properties.band_row = flag_attribute_or_false(*tbl_pr, "bandRow");
    properties.band_col = flag_attribute_or_false(*tbl_pr, "bandCol");
    if (const XmlElement* style = child_named(*tbl_pr, "tableStyleId")) {
      std::string id;
      collect_text(*style, id);
      if (!id.empty()) properties.style_id = std::move(id);
    }
  }
  return table;
}

}  // namespace vmq::pptx::read

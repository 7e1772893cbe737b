#include "pptx/load/table_styles.h"

#include "pptx/read/color/color_reader.h"
#include "pptx/read/fill/fill_reader.h"
#include "pptx/read/fill/line_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

using drawingml::TableCellBorder;
using drawingml::TableStyle;
using drawingml::TableStyleList;
using drawingml::TableStylePart;

std::optional<bool> parse_on_off(const XmlElement& element, std::string_view name) {
  const XmlString* value = read::attribute_named(element, name);
  if (!value) return std::nullopt;
  if (*value == "1" || *value == "true" || *value == "on") return true;
  if (*value == "0" || *value == "false" || *value == "off") return false;
  return std::nullopt;
}

// Absent without "ln"; "none" when the line holds "noFill", whatever else.
std::optional<TableCellBorder> read_table_style_border(const XmlElement* side) {
  const XmlElement* line = side ? read::child_named(*side, "ln") : nullptr;
  if (!line) return std::nullopt;
  if (read::child_named(*line, "noFill")) return TableCellBorder{std::monostate{}};
  return TableCellBorder{read::read_line(*line)};
}

// Styles are large records (tens of kilobytes, most of it unset edges), so
// each is read in its place in the list: a style built aside and moved in
// would be written twice, and a growing list would move every one again.
void read_table_style_part(const XmlElement& element, TableStylePart& part) {
  if (const XmlElement* text = read::child_named(element, "tcTxStyle")) {
    part.text.bold = parse_on_off(*text, "b");
    part.text.italic = parse_on_off(*text, "i");
    part.text.color = read::first_child_color(*text);
  }
  if (const XmlElement* cell = read::child_named(element, "tcStyle")) {
    if (const XmlElement* fill = read::child_named(*cell, "fill")) part.cell.fill = read::first_child_fill(*fill);
    if (const XmlElement* borders = read::child_named(*cell, "tcBdr")) {
      part.cell.borders.left = read_table_style_border(read::child_named(*borders, "left"));
      part.cell.borders.right = read_table_style_border(read::child_named(*borders, "right"));
      part.cell.borders.top = read_table_style_border(read::child_named(*borders, "top"));
      part.cell.borders.bottom = read_table_style_border(read::child_named(*borders, "bottom"));
      part.cell.borders.inside_horizontal = read_table_style_border(read::child_named(*borders, "insideH"));
      part.cell.borders.inside_vertical = read_table_style_border(read::child_named(*borders, "insideV"));
    }
  }
}

void read_optional_part(const XmlElement& style, std::string_view name, std::optional<TableStylePart>& part) {
  if (const XmlElement* element = read::child_named(style, name)) read_table_style_part(*element, part.emplace());
}

void read_table_style(const XmlElement& element, TableStyle& style) {
  if (const XmlString* id = read::attribute_named(element, "styleId")) style.style_id = *id;
  if (const XmlString* name = read::attribute_named(element, "styleName")) style.style_name = *name;
  read_optional_part(element, "wholeTbl", style.whole_table);
  read_optional_part(element, "band1H", style.band1_row);
  read_optional_part(element, "band2H", style.band2_row);
  read_optional_part(element, "firstRow", style.first_row);
  read_optional_part(element, "lastRow", style.last_row);
  read_optional_part(element, "firstCol", style.first_column);
  read_optional_part(element, "lastCol", style.last_column);
}

bool is_table_style(const XmlNode& node) {
  const XmlElement* element = node.as_element();
  return element && read::local_part(element->name) == "tblStyle";
}

}  // namespace

TableStyleList read_table_styles(const XmlElement& root) {
  TableStyleList list;
  if (const XmlString* def = read::attribute_named(root, "def")) list.default_style_id = *def;
  size_t count = 0;
  for (const XmlNode& node : root.children) count += is_table_style(node);
  list.styles.reserve(count);
  for (const XmlNode& node : root.children) {
    if (is_table_style(node)) read_table_style(*node.as_element(), list.styles.emplace_back());
  }
  return list;
}

opc::PackageResult<TableStyleList> read_table_styles_part(const opc::PartLookup& lookup,
                                                          const Relationships& presentation_relationships,
                                                          ParseBudget& budget) {
  std::string path = "ppt/tableStyles.xml";
  if (const Relationship* relationship = first_relationship_ending(presentation_relationships, "/tableStyles")) {
    if (relationship->resolved_target) path = *relationship->resolved_target;
  }
  if (!lookup.find(path)) return TableStyleList{};
  opc::PackageResult<ParsedTree> parsed = parse_part(lookup, path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  return read_table_styles(std::get<ParsedTree>(parsed).root());
}

}  // namespace vmq::pptx::load

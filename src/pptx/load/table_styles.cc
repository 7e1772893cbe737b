#include "pptx/load/table_styles.h"

#include "pptx/load/part_access.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

std::optional<bool> parse_on_off(const XmlElement& element, std::string_view name) {
  const std::string* value = get_attribute(element, name);
  if (!value) return std::nullopt;
  if (*value == "1" || *value == "true" || *value == "on") return true;
  if (*value == "0" || *value == "false" || *value == "off") return false;
  return std::nullopt;
}

bool is_shape_fill(std::string_view local) {
  return local == "noFill" || local == "grpFill" || local == "solidFill" || local == "gradFill" ||
         local == "blipFill";
}

BorderKind read_border(const XmlElement* side) {
  const XmlElement* line = side ? find_child(*side, "ln") : nullptr;
  if (!line) return BorderKind::Absent;
  return find_child(*line, "noFill") ? BorderKind::None : BorderKind::Line;
}

TableStylePart read_part(const XmlElement& element) {
  TableStylePart part;
  if (const XmlElement* text = find_child(element, "tcTxStyle")) {
    part.text.bold = parse_on_off(*text, "b");
    part.text.italic = parse_on_off(*text, "i");
    // The first colour element decides; font references are passed over.
    for (const XmlNode& node : text->children) {
      const XmlElement* child = node.as_element();
      if (!child) continue;
      std::string_view local = local_name(child->name);
      const std::string* value = get_attribute(*child, "val");
      if (local == "schemeClr") {
        if (value) part.text.scheme_color = *value;
        break;
      }
      if (local == "srgbClr") {
        if (value) part.text.rgb_color = *value;
        break;
      }
      if (local == "scrgbClr" || local == "hslClr" || local == "sysClr" || local == "prstClr") break;
    }
  }
  if (const XmlElement* cell = find_child(element, "tcStyle")) {
    if (const XmlElement* fill = find_child(*cell, "fill")) {
      for (const XmlNode& node : fill->children) {
        const XmlElement* child = node.as_element();
        if (child && is_shape_fill(local_name(child->name))) {
          part.fill_kind = std::string(local_name(child->name));
          break;
        }
      }
    }
    if (const XmlElement* borders = find_child(*cell, "tcBdr")) {
      part.borders.left = read_border(find_child(*borders, "left"));
      part.borders.right = read_border(find_child(*borders, "right"));
      part.borders.top = read_border(find_child(*borders, "top"));
      part.borders.bottom = read_border(find_child(*borders, "bottom"));
      part.borders.inside_horizontal = read_border(find_child(*borders, "insideH"));
      part.borders.inside_vertical = read_border(find_child(*borders, "insideV"));
    }
  }
  return part;
}

std::optional<TableStylePart> optional_part(const XmlElement& style, std::string_view name) {
  const XmlElement* element = find_child(style, name);
  if (!element) return std::nullopt;
  return read_part(*element);
}

}  // namespace

TableStyleList read_table_styles(const XmlElement& root) {
  TableStyleList list;
  if (const std::string* def = get_attribute(root, "def")) list.default_style_id = *def;
  for (const XmlNode& node : root.children) {
    const XmlElement* element = node.as_element();
    if (!element || local_name(element->name) != "tblStyle") continue;
    TableStyle style;
    if (const std::string* id = get_attribute(*element, "styleId")) style.style_id = *id;
    if (const std::string* name = get_attribute(*element, "styleName")) style.style_name = *name;
    style.whole_table = optional_part(*element, "wholeTbl");
    style.band1_row = optional_part(*element, "band1H");
    style.band2_row = optional_part(*element, "band2H");
    style.first_row = optional_part(*element, "firstRow");
    style.last_row = optional_part(*element, "lastRow");
    style.first_column = optional_part(*element, "firstCol");
    style.last_column = optional_part(*element, "lastCol");
    list.styles.push_back(std::move(style));
  }
  return list;
}

opc::PackageResult<TableStyleList> read_table_styles_part(const opc::PartLookup& lookup,
                                                          const Relationships& presentation_relationships,
                                                          ParseBudget& budget) {
  std::string path = "ppt/tableStyles.xml";
  for (const Relationship& relationship : presentation_relationships) {
    std::string_view type = relationship.relationship_type;
    if (type.size() >= 12 && type.ends_with("/tableStyles")) {
      if (relationship.resolved_target) path = *relationship.resolved_target;
      break;
    }
  }
  if (!lookup.find(path)) return TableStyleList{};
  opc::PackageResult<XmlElement> parsed = parse_part(lookup, path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  return read_table_styles(std::get<XmlElement>(parsed));
}

}  // namespace vmq::pptx::load

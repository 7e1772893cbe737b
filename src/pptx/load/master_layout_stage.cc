#include "pptx/load/master_layout_stage.h"

#include "pptx/load/color_map.h"
#include "pptx/load/part_access.h"
#include "pptx/load/slide_stage.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

bool type_ends_with(const Relationship& relationship, std::string_view suffix) {
  return std::string_view(relationship.relationship_type).ends_with(suffix);
}

// Whether a list-style element names at least one level ("lvl1pPr".."lvl9pPr").
bool has_style_level(const XmlElement* style) {
  if (!style) return false;
  for (const XmlNode& node : style->children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view local = local_name(child->name);
    if (!local.starts_with("lvl") || !local.ends_with("pPr")) continue;
    std::string_view number = local.substr(3, local.size() - 6);
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return true;
  }
  return false;
}

}  // namespace

opc::PackageResult<MasterStageResult> read_slide_masters(const std::vector<std::string>& master_part_paths,
                                                         const opc::PackageEntries& entries,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget) {
  MasterStageResult result;
  for (const std::string& path : collect_part_paths(master_part_paths, entries.parts, "ppt/slideMasters/")) {
    opc::PackageResult<XmlElement> parsed = parse_part(entries.lookup, path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
    const XmlElement& root = std::get<XmlElement>(parsed);
    const Relationships& own = relationships_of(relationships, path);
    if (holds_connector(root)) result.with_connectors = true;

    SlideMasterRecord master;
    master.part_path = path;
    master.name = common_slide_name(root);
    for (const Relationship& relationship : own) {
      if (type_ends_with(relationship, "/theme")) {
        master.theme_part_path = relationship.resolved_target;
        break;
      }
    }
    for (const Relationship& relationship : own) {
      if (type_ends_with(relationship, "/slideLayout") && relationship.resolved_target)
        master.layout_part_paths.push_back(*relationship.resolved_target);
    }
    if (const XmlElement* styles = find_child(root, "txStyles")) {
      master.text_styles.title = has_style_level(find_child(*styles, "titleStyle"));
      master.text_styles.body = has_style_level(find_child(*styles, "bodyStyle"));
      master.text_styles.other = has_style_level(find_child(*styles, "otherStyle"));
    }
    if (const XmlElement* map = find_child(root, "clrMap")) master.color_map = read_color_map(*map);
    result.masters.push_back(std::move(master));
  }
  return result;
}

opc::PackageResult<LayoutStageResult> read_slide_layouts(const std::vector<SlideMasterRecord>& masters,
                                                         const opc::PackageEntries& entries,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget) {
  std::vector<std::string> listed;
  for (const SlideMasterRecord& master : masters)
    listed.insert(listed.end(), master.layout_part_paths.begin(), master.layout_part_paths.end());

  LayoutStageResult result;
  for (const std::string& path : collect_part_paths(listed, entries.parts, "ppt/slideLayouts/")) {
    opc::PackageResult<XmlElement> parsed = parse_part(entries.lookup, path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
    const XmlElement& root = std::get<XmlElement>(parsed);
    const Relationships& own = relationships_of(relationships, path);
    if (holds_connector(root)) result.with_connectors = true;

    SlideLayoutRecord layout;
    layout.part_path = path;
    if (const std::string* matching = get_attribute(root, "matchingName"))
      layout.name = *matching;
    else
      layout.name = common_slide_name(root);
    if (const std::string* type = get_attribute(root, "type")) layout.layout_type = *type;
    for (const Relationship& relationship : own) {
      if (type_ends_with(relationship, "/slideMaster")) {
        layout.master_part_path = relationship.resolved_target;
        break;
      }
    }
    layout.show_master_shapes = attribute_is_on(root, "showMasterSp");
    layout.color_map_override = read_color_map_override(root);
    result.layouts.push_back(std::move(layout));
  }
  return result;
}

}  // namespace vmq::pptx::load

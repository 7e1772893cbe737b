#include "pptx/load/diagram_stage.h"

#include <algorithm>

#include "pptx/load/part_access.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

std::vector<std::string> collect_diagram_drawing_paths(const std::vector<SlideRecord>& slides,
                                                       const RelationshipMap& relationships) {
  std::vector<std::string> paths;
  for (const SlideRecord& slide : slides) {
    for (const Relationship& relationship : relationships_of(relationships, slide.part_path)) {
      if (std::string_view(relationship.relationship_type).ends_with("/diagramDrawing") &&
          relationship.resolved_target)
        paths.push_back(*relationship.resolved_target);
    }
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

opc::PackageResult<std::vector<std::string>> load_diagram_drawings(const std::vector<std::string>& paths,
                                                                   const opc::PartLookup& lookup,
                                                                   ParseBudget& budget) {
  std::vector<std::string> loaded;
  for (const std::string& path : paths) {
    if (!lookup.find(path)) continue;
    const ParseBudget before = budget;
    opc::PackageResult<XmlElement> parsed = parse_part(lookup, path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&parsed)) {
      if (error->kind == opc::PackageError::Kind::ResourceLimit) return std::move(*error);
      budget = before;
      continue;
    }
    if (find_descendants(std::get<XmlElement>(parsed), "spTree").empty()) continue;
    loaded.push_back(path);
  }
  return loaded;
}

}  // namespace vmq::pptx::load

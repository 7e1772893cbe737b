#include "pptx/load/relationships.h"

#include <algorithm>

#include "pptx/read/xml_lookup.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

std::optional<std::string> relationship_source_part(std::string_view entry_name) {
  if (entry_name == "_rels/.rels") return std::string();
  constexpr std::string_view kRels = "/_rels/";
  size_t at = entry_name.rfind(kRels);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view dir = entry_name.substr(0, at);
  std::string_view file = entry_name.substr(at + kRels.size());
  if (file.size() < 5 || !file.ends_with(".rels")) return std::nullopt;
  std::string source(dir);
  source += '/';
  source += file.substr(0, file.size() - 5);
  return source;
}

opc::PackageResult<std::string> resolve_relationship_target(std::string_view source_part,
                                                            std::string_view target) {
  // Most targets hold no backslash, so the cleaned target is usually a view.
  std::string_view piece = target.substr(0, target.find('#'));
  std::string turned;
  if (piece.find('\\') != std::string_view::npos) {
    turned.assign(piece);
    for (char& c : turned) {
      if (c == '\\') c = '/';
    }
    piece = turned;
  }
  auto fail = [&] { return opc::PackageError::invalid_relationship_target(source_part, std::string(piece)); };

  // The resolved path is built in place: each segment is appended, and ".."
  // cuts the last one off again.
  std::string resolved;
  resolved.reserve(source_part.size() + piece.size());
  auto push = [&](std::string_view segment) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  };
  std::string_view rest = piece;
  if (rest.empty() || rest[0] != '/') {
    size_t slash = source_part.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : source_part.substr(0, slash);
    while (!dir.empty()) {
      size_t cut = dir.find('/');
      std::string_view segment = dir.substr(0, cut);
      if (!segment.empty()) push(segment);
      if (cut == std::string_view::npos) break;
      dir.remove_prefix(cut + 1);
    }
  }
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  while (true) {
    size_t cut = rest.find('/');
    std::string_view segment = rest.substr(0, cut);
    if (segment == "..") {
      if (resolved.empty()) return fail();
      const size_t last = resolved.rfind('/');
      resolved.resize(last == std::string::npos ? 0 : last);
    } else if (!segment.empty() && segment != ".") {
      push(segment);
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (resolved.empty()) return fail();
  return resolved;
}

namespace {

std::string attribute_or_empty(const XmlElement& element, std::string_view name) {
  const XmlString* value = read::attribute_named(element, name);
  return value ? value->str() : std::string();
}

// Web links, mail and inline data never name a part of the package.
bool leaves_package(std::string_view target) {
  return target.find("://") != std::string_view::npos || target.starts_with("mailto:") ||
         target.starts_with("data:");
}

}  // namespace

namespace {

// One relationships part into its list, charged to `budget`.
opc::PackageResult<Relationships> read_relationship_part(const opc::PackagePart& entry, const std::string& source,
                                                        ParseBudget& budget) {
  opc::PackageResult<ParsedTree> parsed = parse_shared_xml_tree(entry.bytes, entry.path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  const XmlElement& root = std::get<ParsedTree>(parsed).root();

  Relationships list;
  size_t listed = 0;
  for (const XmlNode& node : root.children) {
    const XmlElement* element = node.as_element();
    if (element && read::has_local_name(element->name, "Relationship")) ++listed;
  }
  // Capped: a hostile part may list far more than the budget lets through.
  list.reserve(std::min<size_t>(listed, 4096));
  for (const XmlNode& node : root.children) {
    const XmlElement* element = node.as_element();
    if (!element || read::local_part(element->name) != "Relationship") continue;
    if (PackageStatus limit = count_relationship(budget, entry.path)) return std::move(*limit);
    Relationship relationship;
    relationship.id = attribute_or_empty(*element, "Id");
    relationship.relationship_type = attribute_or_empty(*element, "Type");
    relationship.target = attribute_or_empty(*element, "Target");
    const XmlString* mode = read::attribute_named(*element, "TargetMode");
    relationship.target_mode = mode && *mode == "External" ? TargetMode::External : TargetMode::Internal;
    if (relationship.target_mode == TargetMode::Internal) {
      if (leaves_package(relationship.target))
        return opc::PackageError::invalid_relationship_target(source, relationship.target);
      opc::PackageResult<std::string> resolved = resolve_relationship_target(source, relationship.target);
      if (auto* error = std::get_if<opc::PackageError>(&resolved)) return std::move(*error);
      relationship.resolved_target = std::move(std::get<std::string>(resolved));
    }
    list.push_back(std::move(relationship));
  }
  return list;
}

}  // namespace

opc::PackageResult<RelationshipMap> read_relationships(const std::vector<opc::PackagePart>& entries,
                                                       ParseBudget& budget) {
  RelationshipMap map;
  for (const opc::PackagePart& entry : entries) {
    std::optional<std::string> source = relationship_source_part(entry.path);
    if (!source) continue;
    auto read = read_relationship_part(entry, *source, budget);
    if (auto* error = std::get_if<opc::PackageError>(&read)) return std::move(*error);
    map[std::move(*source)] = std::move(std::get<Relationships>(read));
  }
  return map;
}

}  // namespace vmq::pptx::load

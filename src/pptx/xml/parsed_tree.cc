#include "pptx/xml/parsed_tree.h"

#include <variant>

#include "pptx/xml/parser.h"

namespace vmq::pptx {

opc::PackageResult<ParsedTree> ParsedTree::hold(opc::PackageResult<XmlElement>&& parsed, opc::SharedBytes input) {
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  return ParsedTree(std::move(std::get<XmlElement>(parsed)), std::move(input));
}

opc::PackageResult<ParsedTree> parse_xml_tree(std::string_view bytes, std::string_view part, ParseBudget& budget) {
  return ParsedTree::hold(parse_xml_part(bytes, part, budget));
}

opc::PackageResult<ParsedTree> parse_shared_xml_tree(const opc::SharedBytes& bytes, std::string_view part,
                                                     ParseBudget& budget) {
  // Bytes without an owner are not known to outlive the tree: copied.
  if (!bytes.owner()) return parse_xml_tree(bytes.view(), part, budget);
  return ParsedTree::hold(parse_xml_part_in_place(bytes.view(), part, budget), bytes);
}

}  // namespace vmq::pptx

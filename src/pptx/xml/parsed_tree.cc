#include "pptx/xml/parsed_tree.h"

#include <variant>

#include "pptx/xml/parser.h"

namespace vmq::pptx {

opc::PackageResult<ParsedTree> ParsedTree::hold(opc::PackageResult<XmlElement>&& parsed) {
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  return ParsedTree(std::move(std::get<XmlElement>(parsed)));
}

opc::PackageResult<ParsedTree> parse_xml_tree(std::string_view bytes, std::string_view part, ParseBudget& budget) {
  return ParsedTree::hold(parse_xml_part(bytes, part, budget));
}

}  // namespace vmq::pptx

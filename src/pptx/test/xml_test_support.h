// Small helpers shared by the XML tests.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "pptx/xml/parser.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::testing {

inline constexpr std::string_view kPart = "ppt/slides/slide1.xml";

// Parses with the given limits (defaults when omitted); the error's display
// text, or the empty text on success.
inline std::string parse_error(std::string_view xml, const ParseLimits& limits = {}) {
  ParseBudget budget(limits);
  auto result = parse_xml_part(xml, kPart, budget);
  if (auto* error = std::get_if<opc::PackageError>(&result)) return error->display();
  return {};
}

// Parses and fails the test on an error.
inline XmlElement parse_ok(std::string_view xml) {
  ParseLimits limits;
  ParseBudget budget(limits);
  auto result = parse_xml_part(xml, kPart, budget);
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    ADD_FAILURE() << "parse failed: " << error->display() << "\n  input: " << xml;
    return XmlElement("failed");
  }
  return std::get<XmlElement>(std::move(result));
}

inline std::string malformed(uint64_t position, std::string_view detail) {
  return "malformed XML in " + std::string(kPart) + " at byte " + std::to_string(position) + ": " +
         std::string(detail);
}
inline std::string unsafe(std::string_view detail) {
  return "unsafe XML in " + std::string(kPart) + ": " + std::string(detail);
}
inline std::string limit(std::string_view name) {
  return "PPTX resource limit " + std::string(name) + " exceeded in " + std::string(kPart);
}

// Children as a compact text: elements as <name>, text nodes in quotes.
inline std::string describe_children(const XmlElement& element) {
  std::string out;
  for (const XmlNode& child : element.children) {
    if (!out.empty()) out += ' ';
    if (const XmlElement* e = child.as_element()) {
      out += "<" + e->name.str() + ">";
    } else {
      out += "\"" + child.as_text()->str() + "\"";
    }
  }
  return out;
}

}  // namespace vmq::pptx::testing

// Writing an element tree back as XML text: no indentation, attributes in
// map order, childless elements as "<name/>". Iterative, so any depth is safe.
#pragma once

#include <string>
#include <string_view>

#include "pptx/xml/element.h"

namespace vmq::pptx {

enum class EscapeMode { Text, AttributeValue };

// Appends `text` escaped for the given place: "&", "<", ">" and CR always;
// in attribute values also the double quote, tab and line feed.
void escape_xml(std::string_view text, EscapeMode mode, std::string& out);

// Appends the element's XML text (no declaration).
void serialize_xml_part(const XmlElement& element, std::string& out);

// The fixed declaration and CR LF (57 bytes in all), then the root.
std::string serialize_xml_document(const XmlElement& root);

// Only the element's XML text.
std::string element_to_string(const XmlElement& element);

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

}  // namespace vmq::pptx

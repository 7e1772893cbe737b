#include "pptx/xml/serialize.h"

#include <utility>
#include <vector>

namespace vmq::pptx {

void escape_xml(std::string_view text, EscapeMode mode, std::string& out) {
  const bool attribute = mode == EscapeMode::AttributeValue;
  size_t clean_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    switch (text[i]) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '\r': replacement = "&#xD;"; break;
      case '"': if (attribute) replacement = "&quot;"; break;
      case '\t': if (attribute) replacement = "&#x9;"; break;
      case '\n': if (attribute) replacement = "&#xA;"; break;
      default: break;
    }
    if (replacement.empty()) continue;
    out.append(text.substr(clean_from, i - clean_from));
    out.append(replacement);
    clean_from = i + 1;
  }
  out.append(text.substr(clean_from));
}

namespace {

void write_start(const XmlElement& element, std::string& out) {
  out.push_back('<');
  out += element.name;
  for (const XmlAttribute& attribute : element.attributes) {
    out.push_back(' ');
    out += attribute.name;
    out += "=\"";
    escape_xml(attribute.value, EscapeMode::AttributeValue, out);
    out.push_back('"');
  }
}

void write_end(const XmlElement& element, std::string& out) {
  out += "</";
  out += element.name;
  out.push_back('>');
}

}  // namespace

void serialize_xml_part(const XmlElement& root, std::string& out) {
  // Explicit stack of (element, next child index) instead of recursion.
  std::vector<std::pair<const XmlElement*, size_t>> open;
  auto enter = [&](const XmlElement& element) {
    write_start(element, out);
    if (element.children.empty()) {
      out += "/>";
      return;
    }
    out.push_back('>');
    open.emplace_back(&element, 0);
  };
  enter(root);
  while (!open.empty()) {
    auto& [element, next] = open.back();
    if (next == element->children.size()) {
      write_end(*element, out);
      open.pop_back();
      continue;
    }
    const XmlNode& child = element->children[next++];
    if (const XmlString* text = child.as_text()) {
      escape_xml(*text, EscapeMode::Text, out);
    } else {
      enter(*child.as_element());  // may grow `open`: element/next are not used after this
    }
  }
}

std::string serialize_xml_document(const XmlElement& root) {
  std::string out(kXmlDeclaration);
  serialize_xml_part(root, out);
  return out;
}

std::string element_to_string(const XmlElement& element) {
  std::string out;
  serialize_xml_part(element, out);
  return out;
}

}  // namespace vmq::pptx

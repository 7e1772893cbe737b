#include "pptx/write/tree_edits.h"

#include <vector>

#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

std::string namespace_prefix_for(XmlElement& element, std::string_view namespace_uri, std::string_view fallback) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (attribute.value != namespace_uri) continue;
    const std::string_view name = attribute.name;
    if (name == "xmlns") return {};
    if (name.starts_with("xmlns:")) return std::string(name.substr(6));
  }
  set_attribute(element, qualified("xmlns", fallback), namespace_uri);
  return std::string(fallback);
}

std::string qualified(std::string_view prefix, std::string_view local) {
  if (prefix.empty()) return std::string(local);
  std::string out(prefix);
  out += ':';
  out += local;
  return out;
}

void remove_children_named(XmlNodes& children, std::initializer_list<std::string_view> locals) {
  children.erase_if([&](const XmlNode& node) {
    const XmlElement* element = node.as_element();
    if (element == nullptr) return false;
    const std::string_view local = local_name(element->name);
    for (const std::string_view name : locals) {
      if (local == name) return true;
    }
    return false;
  });
}

void remove_paragraphs(XmlNodes& children) { remove_children_named(children, {"p"}); }

void remove_descendants_where(XmlElement& element, const std::function<bool(const XmlElement&)>& predicate) {
  std::vector<XmlElement*> pending{&element};
  while (!pending.empty()) {
    XmlElement* current = pending.back();
    pending.pop_back();
    current->children.erase_if([&](const XmlNode& node) {
      const XmlElement* child = node.as_element();
      return child != nullptr && predicate(*child);
    });
    for (XmlNode& node : current->children) {
      if (XmlElement* child = node.as_element()) pending.push_back(child);
    }
  }
}

}  // namespace vmq::pptx::write

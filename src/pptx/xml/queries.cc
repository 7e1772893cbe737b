#include "pptx/xml/queries.h"

#include <utility>

namespace vmq::pptx {

std::string_view local_name(std::string_view qualified_name) {
  const size_t colon = qualified_name.rfind(':');
  return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

const XmlElement* find_child(const XmlElement& element, std::string_view local) {
  for (const XmlNode& child : element.children) {
    const XmlElement* candidate = child.as_element();
    if (candidate && local_name(candidate->name) == local) return candidate;
  }
  return nullptr;
}

XmlElement* find_child_mut(XmlElement& element, std::string_view local) {
  return const_cast<XmlElement*>(find_child(std::as_const(element), local));
}

const XmlString* get_attribute(const XmlElement& element, std::string_view qualified_name) {
  return element.attributes.find(qualified_name);
}

const XmlString* get_attribute_local(const XmlElement& element, std::string_view local) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (local_name(attribute.name) == local) return &attribute.value;
  }
  return nullptr;
}

namespace {

// Pre-order walk with an explicit stack of (element, next child index).
template <typename Visit>
void walk_below(const XmlElement& start, Visit&& visit) {
  std::vector<std::pair<const XmlElement*, size_t>> stack{{&start, 0}};
  while (!stack.empty()) {
    auto& [element, next] = stack.back();
    if (next == element->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlNode& child = element->children[next++];
    visit(child);
    if (const XmlElement* child_element = child.as_element(); child_element && !child_element->children.empty())
      stack.emplace_back(child_element, 0);
  }
}

}  // namespace

void collect_text(const XmlElement& element, std::string& out) {
  walk_below(element, [&](const XmlNode& node) {
    if (const XmlString* text = node.as_text()) out += *text;
  });
}

std::vector<const XmlElement*> find_descendants(const XmlElement& element, std::string_view local) {
  std::vector<const XmlElement*> found;
  walk_below(element, [&](const XmlNode& node) {
    const XmlElement* candidate = node.as_element();
    if (candidate && local_name(candidate->name) == local) found.push_back(candidate);
  });
  return found;
}

void set_attribute(XmlElement& element, std::string_view name, std::string_view value) {
  element.attributes.set(name, std::string(value));
}

void remove_attribute(XmlElement& element, std::string_view name) { element.attributes.remove(name); }

void set_attribute_owned(XmlElement& element, std::string_view name, std::string value) {
  element.attributes.set(name, std::move(value));
}

XmlElement with_attribute(XmlElement element, std::string_view name, std::string_view value) {
  element.attributes.set(name, std::string(value));
  return element;
}

XmlElement with_attribute_owned(XmlElement element, std::string_view name, std::string value) {
  element.attributes.set(name, std::move(value));
  return element;
}

XmlElement with_attribute_value(XmlElement element, std::string name, std::string_view value) {
  element.attributes.set(name, std::string(value));
  return element;
}

std::string text_of_named_children(const XmlNodes& children, std::string_view local) {
  std::string text;
  for (const XmlNode& child : children) {
    const XmlElement* element = child.as_element();
    if (element && local_name(element->name) == local) collect_text(*element, text);
  }
  return text;
}

std::string paragraph_plain_text(const XmlNodes& children) {
  std::string text;
  for (const XmlNode& child : children) {
    const XmlElement* element = child.as_element();
    if (!element) continue;
    const std::string_view local = local_name(element->name);
    if (local == "br") {
      text.push_back('\n');
    } else if (local == "r" || local == "fld") {
      text += text_of_named_children(element->children, "t");
    }
  }
  return text;
}

}  // namespace vmq::pptx

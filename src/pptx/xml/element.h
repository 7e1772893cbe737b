// The owned XML element tree every part reader and writer works on.
//
// Names are kept exactly as written (prefix included); namespaces are never
// resolved. Attributes are ordered by the byte order of their names, whatever
// the source order. Copying, comparing and destroying a tree never recurse,
// so a tree of any depth is safe to handle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vmq::pptx {

struct XmlAttribute {
  std::string name;
  std::string value;
  bool operator==(const XmlAttribute&) const = default;
};

// Attribute map of one element: unique names, kept sorted by byte order.
class XmlAttributes {
 public:
  using const_iterator = std::vector<XmlAttribute>::const_iterator;

  const std::string* find(std::string_view name) const;
  std::string* find(std::string_view name);
  // Adds the attribute unless the name is present; returns whether it was
  // added. The arguments are moved from only when it was.
  bool insert_new(std::string&& name, std::string&& value);
  // Inserts, or replaces the value of an existing name.
  void set(std::string_view name, std::string value);
  // The parser's bulk path: attributes are appended to `unsorted_items()`,
  // each name once, then put in order by one `sort_items()`.
  std::vector<XmlAttribute>& unsorted_items() { return items_; }
  void sort_items();

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const XmlAttribute& operator[](size_t i) const { return items_[i]; }

  bool operator==(const XmlAttributes&) const = default;

 private:
  std::vector<XmlAttribute>::iterator lower_bound(std::string_view name);
  std::vector<XmlAttribute> items_;
};

class XmlNode;

class XmlElement {
 public:
  // Defined below or out of line: XmlNode is incomplete here.
  XmlElement();
  explicit XmlElement(std::string element_name);
  XmlElement(const XmlElement& other);
  XmlElement(XmlElement&& other) noexcept;
  XmlElement& operator=(const XmlElement& other);
  XmlElement& operator=(XmlElement&& other) noexcept;
  ~XmlElement();

  std::string name;
  XmlAttributes attributes;
  std::vector<XmlNode> children;  // elements and text nodes in document order

  friend bool operator==(const XmlElement& a, const XmlElement& b);

 private:
  void release_children() noexcept;  // iterative; out of line
};

// One child: an element or a text node. Adjacent text nodes are never merged.
class XmlNode {
 public:
  explicit XmlNode(XmlElement element) : value_(std::move(element)) {}
  explicit XmlNode(std::string text) : value_(std::move(text)) {}
  // Built in place, with no element or text to move in.
  explicit XmlNode(std::in_place_type_t<XmlElement>) : value_(std::in_place_type<XmlElement>) {}
  XmlNode(std::in_place_type_t<std::string>, std::string_view text) : value_(std::in_place_type<std::string>, text) {}

  bool is_element() const { return value_.index() == 0; }
  bool is_text() const { return value_.index() == 1; }
  const XmlElement* as_element() const { return std::get_if<XmlElement>(&value_); }
  XmlElement* as_element() { return std::get_if<XmlElement>(&value_); }
  const std::string* as_text() const { return std::get_if<std::string>(&value_); }
  std::string* as_text() { return std::get_if<std::string>(&value_); }

 private:
  std::variant<XmlElement, std::string> value_;
};

// Inline so that building and tearing down trees stays cheap.
inline XmlElement::XmlElement() = default;
inline XmlElement::XmlElement(std::string element_name) : name(std::move(element_name)) {}
inline XmlElement::XmlElement(XmlElement&& other) noexcept = default;
inline XmlElement::~XmlElement() {
  if (!children.empty()) release_children();
}

}  // namespace vmq::pptx

// The owned XML element tree every part reader and writer works on.
//
// Names are kept exactly as written (prefix included); namespaces are never
// resolved. Attributes are ordered by the byte order of their names, whatever
// the source order. Copying, comparing and destroying a tree never recurse,
// so a tree of any depth is safe to handle.
//
// A tree from the parser keeps its attribute and child arrays, and the bytes
// its strings view, in an arena owned by its root: building it allocates a
// few chunks instead of blocks per element and string, and tearing it down
// frees them at once. Moving the root is cheap. Moving an element out of such
// a tree copies it (its arrays and bytes stay with the tree); copies and
// trees built by hand use the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "pptx/xml/arena.h"
#include "pptx/xml/xml_list.h"
#include "pptx/xml/xml_string.h"

namespace vmq::pptx {

struct XmlAttribute {
  XmlString name;
  XmlString value;
  bool operator==(const XmlAttribute&) const = default;
};

// Within one tree, an attribute moves without copying borrowed bytes.
inline void relocate_item(XmlAttribute& from, XmlAttribute* to) noexcept {
  ::new (static_cast<void*>(to)) XmlAttribute();
  to->name.relocate_from(from.name);
  to->value.relocate_from(from.value);
  from.~XmlAttribute();
}

// Attribute map of one element: unique names, kept sorted by byte order.
class XmlAttributes {
 public:
  using const_iterator = const XmlAttribute*;

  const XmlString* find(std::string_view name) const;
  XmlString* find(std::string_view name);
  // Adds the attribute unless the name is present; returns whether it was
  // added. The arguments are moved from only when it was.
  bool insert_new(XmlString&& name, XmlString&& value);
  // Inserts, or replaces the value of an existing name.
  void set(std::string_view name, XmlString value);
  // Removes the attribute with exactly this name; false when there is none.
  bool remove(std::string_view name);
  // The parser's bulk path: attributes are appended to `unsorted_items()`,
  // each name once, then put in order by one `sort_items()`.
  XmlList<XmlAttribute>& unsorted_items() { return items_; }
  void sort_items();

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const XmlAttribute& operator[](size_t i) const { return items_[i]; }

  bool operator==(const XmlAttributes&) const = default;

 private:
  friend class XmlElement;
  XmlAttribute* lower_bound(std::string_view name);
  XmlList<XmlAttribute> items_;
};

class XmlNode;
using XmlNodes = XmlList<XmlNode>;
inline void relocate_item(XmlNode& from, XmlNode* to) noexcept;

namespace xml_detail {
// Selects the constructors that move an element shallowly within its tree.
struct Relocate {};
struct TreeBuilder;
}  // namespace xml_detail
class ParsedTree;

class XmlElement {
 public:
  // Defined below or out of line: XmlNode is incomplete here.
  XmlElement();
  explicit XmlElement(XmlString element_name);
  XmlElement(const XmlElement& other);
  XmlElement(XmlElement&& other) noexcept;
  XmlElement(xml_detail::Relocate, XmlElement&& other) noexcept;
  XmlElement& operator=(const XmlElement& other);
  XmlElement& operator=(XmlElement&& other) noexcept;
  ~XmlElement();

 private:
  // First, so that it is destroyed last: the arrays below may live in it.
  // Set on the root of a parsed tree only.
  std::unique_ptr<XmlArena> arena_;

 public:
  XmlString name;
  XmlAttributes attributes;
  XmlNodes children;  // elements and text nodes in document order

  friend bool operator==(const XmlElement& a, const XmlElement& b);

 private:
  friend struct xml_detail::TreeBuilder;
  friend class ParsedTree;
  void take(XmlElement& other) noexcept;  // shallow: every member changes hands
  void clear_contents() noexcept;         // what a move leaves behind
  void release_children() noexcept;       // iterative; out of line
  // For the root of a tree just as the parser built it, where nothing owns
  // memory outside the arena: frees the arena without visiting a node.
  void drop_as_parsed() noexcept;

  // Whether the element sits below the root of a parsed tree, whose arena
  // holds its arrays (or once held them); such an element only moves
  // shallowly within the tree.
  bool in_arena_tree_ = false;
};

// One child: an element or a text node. Adjacent text nodes are never merged.
class XmlNode {
 public:
  explicit XmlNode(XmlElement element) : value_(std::move(element)) {}
  explicit XmlNode(XmlString text) : value_(std::in_place_type<XmlString>, std::move(text)) {}
  // Built in place, with no element or text to move in.
  explicit XmlNode(std::in_place_type_t<XmlElement>) : value_(std::in_place_type<XmlElement>) {}
  XmlNode(std::in_place_type_t<XmlString>, std::string_view text) : value_(std::in_place_type<XmlString>, text) {}
  // A text node viewing bytes its tree's arena holds.
  XmlNode(std::in_place_type_t<XmlString>, XmlString&& borrowed) noexcept
      : value_(std::in_place_type<XmlString>, XmlString::Relocate{}, std::move(borrowed)) {}
  XmlNode(xml_detail::Relocate, XmlNode&& other) noexcept;

  bool is_element() const { return value_.index() == 0; }
  bool is_text() const { return value_.index() == 1; }
  const XmlElement* as_element() const { return std::get_if<XmlElement>(&value_); }
  XmlElement* as_element() { return std::get_if<XmlElement>(&value_); }
  const XmlString* as_text() const { return std::get_if<XmlString>(&value_); }
  XmlString* as_text() { return std::get_if<XmlString>(&value_); }

 private:
  using Value = std::variant<XmlElement, XmlString>;
  static Value relocated(Value& value) noexcept;
  Value value_;
};

// Inline so that building and tearing down trees stays cheap.
inline XmlElement::XmlElement() = default;
inline XmlElement::XmlElement(XmlString element_name) : name(std::move(element_name)) {}
inline XmlElement::XmlElement(xml_detail::Relocate, XmlElement&& other) noexcept {
  take(other);
  in_arena_tree_ = other.in_arena_tree_;
}
inline XmlElement::~XmlElement() {
  if (!children.empty()) release_children();
}

inline void XmlElement::take(XmlElement& other) noexcept {
  arena_ = std::move(other.arena_);
  name.relocate_from(other.name);
  attributes.items_.take(other.attributes.items_);
  children.take(other.children);
}

inline void XmlElement::drop_as_parsed() noexcept {
  children.forget_tail(0);
  attributes.items_.forget_tail(0);
  name.clear();
  arena_.reset();
}

inline XmlNode::XmlNode(xml_detail::Relocate, XmlNode&& other) noexcept : value_(relocated(other.value_)) {}

inline XmlNode::Value XmlNode::relocated(Value& value) noexcept {
  // Each return builds the result in place: the element is never moved twice.
  if (XmlElement* element = std::get_if<XmlElement>(&value))
    return Value(std::in_place_index<0>, xml_detail::Relocate{}, std::move(*element));
  return Value(std::in_place_index<1>, XmlString::Relocate{}, std::move(*std::get_if<XmlString>(&value)));
}

inline void relocate_item(XmlNode& from, XmlNode* to) noexcept {
  ::new (static_cast<void*>(to)) XmlNode(xml_detail::Relocate{}, std::move(from));
  from.~XmlNode();
}

}  // namespace vmq::pptx

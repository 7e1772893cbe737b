// Looking things up in an element tree, and the small in-place edits the
// package writers make. Children are matched by local name (prefix ignored),
// attributes by exact qualified name unless the name says local. None fails;
// none recurses, so any depth of tree is safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pptx/xml/element.h"

namespace vmq::pptx {

// The part of a qualified name after its last ":", or the whole name.
std::string_view local_name(std::string_view qualified_name);

// First child element whose local name matches; text children are skipped and
// grandchildren are not searched.
const XmlElement* find_child(const XmlElement& element, std::string_view local);
XmlElement* find_child_mut(XmlElement& element, std::string_view local);

// The attribute named exactly `qualified_name` ("r:id" and "id" differ).
const XmlString* get_attribute(const XmlElement& element, std::string_view qualified_name);
// The first attribute, in byte order of qualified names, with this local name.
const XmlString* get_attribute_local(const XmlElement& element, std::string_view local);

// Appends the text of every text node below `element`, in document order.
void collect_text(const XmlElement& element, std::string& out);

// Every element below `element` (never itself) with this local name, in
// pre-order: a match comes before its own matching descendants.
std::vector<const XmlElement*> find_descendants(const XmlElement& element, std::string_view local);

// Insert-or-replace; the attribute's place follows the byte order of names.
void set_attribute(XmlElement& element, std::string_view name, std::string_view value);
void set_attribute_owned(XmlElement& element, std::string_view name, std::string value);
// Removes the attribute named exactly `name`; nothing happens when it is absent.
void remove_attribute(XmlElement& element, std::string_view name);
// Builder forms: new elements are made as a chain of calls.
XmlElement with_attribute(XmlElement element, std::string_view name, std::string_view value);
XmlElement with_attribute_owned(XmlElement element, std::string_view name, std::string value);
// For namespace declarations whose value is a fixed namespace name.
XmlElement with_attribute_value(XmlElement element, std::string name, std::string_view value);

// Concatenated collect_text of every element among `children` with this local name.
std::string text_of_named_children(const XmlNodes& children, std::string_view local);

// Plain text of a DrawingML paragraph's children: "br" gives a line feed,
// "r" and "fld" give the text of their "t" children; everything else nothing.
std::string paragraph_plain_text(const XmlNodes& children);

}  // namespace vmq::pptx

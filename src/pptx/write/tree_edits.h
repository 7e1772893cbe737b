// Small in-place edits of parsed parts that several writers share: finding
// or declaring a namespace prefix, and dropping children by name or by test.
// Children are tested by local name; text nodes always stay.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "pptx/xml/element.h"

namespace vmq::pptx::write {

// The prefix `element` binds to `namespace_uri` through its own
// declarations ("" for a default "xmlns"); when it binds none, declares
// "xmlns:{fallback}" for the namespace (overriding whatever that prefix
// named before) and returns `fallback`.
std::string namespace_prefix_for(XmlElement& element, std::string_view namespace_uri, std::string_view fallback);

// `local` qualified with `prefix` ("a" and "off" give "a:off"; an empty
// prefix gives the bare local name).
std::string qualified(std::string_view prefix, std::string_view local);

// Drops every element child whose local name is one of `locals`.
void remove_children_named(XmlNodes& children, std::initializer_list<std::string_view> locals);

// Drops the "p" (paragraph) element children, as before new paragraphs go in.
void remove_paragraphs(XmlNodes& children);

// Below `element`, at every depth, drops each element the predicate holds
// for; a dropped element is not looked into, and `element` itself is never
// tested. Iterative.
void remove_descendants_where(XmlElement& element, const std::function<bool(const XmlElement&)>& predicate);

}  // namespace vmq::pptx::write

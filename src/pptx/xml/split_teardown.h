// Tearing a big element tree down on several threads. Subtrees that do not
// contain one another share nothing but arena storage, which only the tree's
// root frees, so they can be destroyed side by side; the few elements above
// them then go down as usual.
#pragma once

#include <cstddef>
#include <vector>

#include "pptx/xml/element.h"

namespace vmq::pptx {

// The elements of the shallowest level of `root`'s tree that holds at least
// `at_least` elements (looking a few levels down at most), or nothing when
// the tree is too small or too thin for that. Their child lists are disjoint.
std::vector<XmlElement*> teardown_frontier(XmlElement& root, size_t at_least);

// Destroys the children of each of `elements` in place, leaving them
// childless. Calls on disjoint sets of elements may run at once; nothing
// else may use the tree meanwhile.
void drop_children(XmlElement* const* elements, size_t count) noexcept;

}  // namespace vmq::pptx

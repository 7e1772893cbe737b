// Tearing a big element tree down on several threads. Sibling subtrees share
// nothing but arena storage, which only the tree's root frees, so disjoint
// ranges of one sibling list can be destroyed side by side; the rest of the
// tree then goes down as usual.
#pragma once

#include <cstddef>

#include "pptx/xml/element.h"

namespace vmq::pptx {

// The sibling list worth splitting: follows the longest child list down from
// `root` until one holds at least `at_least` nodes. nullptr when none does
// within a few levels (the tree is then better torn down in one go).
XmlNodes* splittable_siblings(XmlElement& root, size_t at_least);

// Ends the lifetime of the nodes [from, to) of `list` in place. Calls on
// disjoint ranges may run at once; nothing else may use the list meanwhile.
void destroy_nodes(XmlNodes& list, size_t from, size_t to) noexcept;

// Empties `list` once every one of its nodes was destroyed by destroy_nodes.
void forget_destroyed(XmlNodes& list) noexcept;

}  // namespace vmq::pptx

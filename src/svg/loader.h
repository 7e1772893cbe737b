// Builds the vector tree of an audited, re-emitted picture: the cascade of
// presentation attributes, simple-selector rules, style attributes,
// `!important` and inheritance; `use`, `symbol` and nested viewports;
// gradient `href` chains; clip paths; opacity, isolation and blend groups.
#pragma once

#include "svg/document.h"
#include "svg/rejection.h"
#include "svg/tree.h"

namespace vmq::svg {

struct LoadedTree {
  SvgRejection code = kAccepted;  // Malformed, or NotAllowed for what the tree cannot hold
  SvgTree tree;
};

LoadedTree build_svg_tree(const SvgDocument& document);

}  // namespace vmq::svg

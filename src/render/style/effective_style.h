// The fill and line a shape ends up with when its own properties, its theme
// style references and the placeholders it inherits from all have a say.
// A chain lists the nodes that speak, highest precedence first; absent
// nodes, groups and graphic frames take no part.
#pragma once

#include <optional>
#include <span>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::render {

using StyleChain = std::span<const pptx::ShapeNode* const>;

// A node's own fill decides first (a disabled fill reads as "none"), over
// every style reference of the chain; then the first fill reference.
std::optional<drawingml::ShapeFill> effective_fill(const drawingml::ThemeColorsView& colors,
                                                   const pptx::ThemeFormatScheme& scheme, StyleChain chain);

// The first line reference gives the base; then, from the last node to the
// first, a disabled line clears what came before and an own outline is
// merged over it. The empty outline (nothing set) draws no line.
std::optional<drawingml::ShapeOutline> effective_outline(const drawingml::ThemeColorsView& colors,
                                                         const pptx::ThemeFormatScheme& scheme, StyleChain chain);

// `over` field by field on `base`; colour and gradient travel together.
drawingml::ShapeOutline merge_outline(const drawingml::ShapeOutline& over,
                                      const std::optional<drawingml::ShapeOutline>& base);

}  // namespace vmq::render

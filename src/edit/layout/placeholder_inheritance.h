// Where a slide paragraph's look comes from: the placeholder it inherits
// from on the layout and master, and the effective paragraph properties
// merged from every source in a fixed order. Rendering and export share
// these, so a paragraph draws and exports alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drawingml/model/color_value.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/shape/placeholder.h"
#include "pptx/model/text/paragraph_properties.h"
#include "pptx/model/text/text_body.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::edit {

// The first node, depth first in document order, whose placeholder is the
// same slot as `placeholder`; a group matching itself wins over its
// children. Null when none matches.
const pptx::ShapeNode* find_matching_placeholder(const std::vector<pptx::ShapeNode>& nodes,
                                                 const pptx::Placeholder& placeholder);

// Every field the layer sets replaces the accumulated one; run properties
// merge field by field. Lists and texts are replaced whole.
void merge_paragraph_properties(pptx::ParagraphProperties& accumulated, const pptx::ParagraphProperties& layer);

// The sources of one text body's paragraphs. Everything is borrowed and may
// be absent.
struct ParagraphStyleContext {
  std::span<const pptx::ParagraphProperties> presentation_levels;
  const pptx::TextBody* own_body = nullptr;
  const pptx::TextBody* layout_body = nullptr;  // from the matching layout placeholder
  const pptx::TextBody* master_body = nullptr;  // from the matching master placeholder
  const pptx::SlideMaster* master = nullptr;    // whose text styles apply
  const pptx::ParagraphProperties* presentation_default = nullptr;
  const pptx::Placeholder* placeholder = nullptr;  // absent: not a placeholder
  const drawingml::ColorValue* style_font_color = nullptr;
};

// The effective properties of paragraph `paragraph_index` at `level`.
// `bullet` is the paragraph's bullet as the deck document stores it; an
// autoNumber one overrides the inherited bullet. The result's `level` is
// the given level.
pptx::ParagraphProperties match_placeholder_type(const ParagraphStyleContext& context, uint32_t paragraph_index,
                                                 uint32_t level, const std::optional<pptx::Bullet>& bullet);

}  // namespace vmq::edit

/*
 * Resolves a shape's fill and outline along a chain of nodes ordered from highest precedence to
 * lowest. Fill takes the first answer found, in two passes: own fills, then style references.
 * Outline is built up instead: a referenced theme line is the base, and the nodes' own outlines
 * are merged over it from the lowest precedence up. Both read nodes through styling_of, which
 * gives nothing for kinds without styling.
 */
#include "render/style/effective_style.h"

#include "drawingml/color/placeholder_color.h"
#include "drawingml/theme_defaults/style_matrix.h"
#include "pptx/model/theme/theme_views.h"

namespace vmq::render {

namespace {

constexpr double kDefaultLineWidthEmu = 9525;

// The styling members of the node kinds that take part.
struct Styling {
  const drawingml::ShapeFill* fill = nullptr;
  const drawingml::ShapeOutline* outline = nullptr;
  const drawingml::ShapeStyle* style = nullptr;
};

// The pointers refer into `node`, so the result must not outlive it.
std::optional<Styling> styling_of(const pptx::ShapeNode* node) {
  if (node == nullptr) return std::nullopt;
  if (const auto* shape = std::get_if<pptx::Shape>(node)) {
    return Styling{shape->fill ? &*shape->fill : nullptr, shape->outline ? &*shape->outline : nullptr,
                   shape->style ? &*shape->style : nullptr};
  }
  if (const auto* picture = std::get_if<pptx::Picture>(node)) {
    return Styling{picture->fill ? &*picture->fill : nullptr, picture->outline ? &*picture->outline : nullptr,
                   picture->style ? &*picture->style : nullptr};
  }
  return std::nullopt;
}

std::optional<drawingml::ColorValue> substituted(const std::optional<drawingml::ColorValue>& color,
                                                 const std::optional<drawingml::ColorValue>& placeholder) {
  return drawingml::substitute_placeholder_color(color ? &*color : nullptr, placeholder ? &*placeholder : nullptr);
}

drawingml::ShapeOutline referenced_line(const drawingml::ThemeColorsView& colors,
                                        const pptx::ThemeFormatScheme& scheme,
                                        const drawingml::StyleReference& reference) {
  // Index 0 means no line. It returns an empty outline and not "no answer", so own outlines can
  // still be merged over it.
  if (reference.index == 0) return drawingml::ShapeOutline{};
  const std::optional<drawingml::ColorValue> placeholder =
      drawingml::placeholder_color(reference.color ? &*reference.color : nullptr, &colors);
  // References count from one: index 3 reads lines[2].
  const size_t position = reference.index - 1;
  if (position < scheme.lines.size() && scheme.lines[position]) {
    drawingml::ShapeOutline line = *scheme.lines[position];
    if (!line.width) line.width = kDefaultLineWidthEmu;
    line.color = substituted(line.color, placeholder);
    if (line.gradient) {
      for (drawingml::GradientStop& stop : line.gradient->stops) {
        // A stop keeps its own colour when the substitution yields none.
        if (std::optional<drawingml::ColorValue> color = substituted(stop.color, placeholder)) stop.color = *color;
      }
    }
    return line;
  }
  // The theme has no line at this position, so a default-width line in the reference's colour
  // stands in.
  drawingml::ShapeOutline line;
  line.width = kDefaultLineWidthEmu;
  line.color = placeholder;
  return line;
}

}  // namespace

std::optional<drawingml::ShapeFill> effective_fill(const drawingml::ThemeColorsView& colors,
                                                   const pptx::ThemeFormatScheme& scheme, StyleChain chain) {
  // This pass covers the whole chain before any style reference is read, so a layout's own fill
  // beats the shape's own fill reference.
  for (const pptx::ShapeNode* node : chain) {
    const std::optional<Styling> styling = styling_of(node);
    if (!styling) continue;
    // The disabled flag is tested before the same node's own fill and ends the search, so fills
    // further down the chain cannot show through.
    if (styling->style && styling->style->fill_disabled) return drawingml::ShapeFill{"none", {}, {}};
    if (styling->fill) return *styling->fill;
  }
  for (const pptx::ShapeNode* node : chain) {
    const std::optional<Styling> styling = styling_of(node);
    if (!styling || !styling->style || !styling->style->fill) continue;
    return drawingml::resolve_style_reference(pptx::style_matrix_view(scheme), *styling->style->fill, &colors);
  }
  return std::nullopt;
}

std::optional<drawingml::ShapeOutline> effective_outline(const drawingml::ThemeColorsView& colors,
                                                         const pptx::ThemeFormatScheme& scheme, StyleChain chain) {
  std::optional<drawingml::ShapeOutline> line;
  for (const pptx::ShapeNode* node : chain) {
    const std::optional<Styling> styling = styling_of(node);
    if (!styling || !styling->style || !styling->style->line) continue;
    // Only the first line reference counts; later ones are not merged.
    line = referenced_line(colors, scheme, *styling->style->line);
    break;
  }
  // Walking backwards lets higher precedence write last. If the layout's outline sets a width and
  // the shape's sets just a colour, the result has the layout's width and the shape's colour.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const std::optional<Styling> styling = styling_of(*it);
    if (!styling) continue;
    // Clearing comes before the merge, so a node that disables the line but has its own outline
    // still contributes that outline.
    if (styling->style && styling->style->line_disabled) line = drawingml::ShapeOutline{};
    if (styling->outline) line = merge_outline(*styling->outline, line);
  }
  return line;
}

drawingml::ShapeOutline merge_outline(const drawingml::ShapeOutline& over,
                                      const std::optional<drawingml::ShapeOutline>& base) {
  if (!base) return over;
  drawingml::ShapeOutline merged = *base;
  if (over.width) merged.width = over.width;
  // Both are replaced together: a gradient in `over` also clears the base's solid colour, which
  // would otherwise remain beside it.
  if (over.color || over.gradient) {
    merged.color = over.color;
    merged.gradient = over.gradient;
  }
  if (over.style) merged.style = over.style;
  if (over.cap) merged.cap = over.cap;
  if (over.join) merged.join = over.join;
  if (over.head_end) merged.head_end = over.head_end;
  if (over.tail_end) merged.tail_end = over.tail_end;
  return merged;
}

}  // namespace vmq::render

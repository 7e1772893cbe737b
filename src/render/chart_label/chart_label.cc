/*
 * Lays out a chart label as a single line of positioned glyphs inside a text primitive. It
 * resolves the font face, shapes the text and advances a pen that starts at 0. Only when the total
 * width is known are runs and glyphs shifted to their final x, since centring depends on it. A
 * failed face lookup or shaping call returns an error and no primitive.
 */
#include "render/chart_label/chart_label.h"

#include <algorithm>
#include <cmath>

#include "display/units.h"
#include "drawingml/theme_defaults/theme_fonts.h"
#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/metrics/line_metrics.h"
#include "text/resolve/run_style.h"
#include "text/shaping/shape_text.h"
#include "text/support/unicode.h"

namespace vmq::render {

namespace {

// A request number as f32: non-finite becomes 0, the rest within ±1e12.
float narrow(double value) {
  if (!std::isfinite(value)) return 0;
  return display::clamp_px(static_cast<float>(std::clamp(value, -1e12, 1e12)));
}

// Limits negative spacing to the cluster's own advance: with an advance of 6, a spacing of -10
// becomes -6, so the pen returns to the cluster's start but not beyond it.
float spacing_after(float spacing, float cluster_advance) {
  const float floor = -cluster_advance;
  if (std::isnan(spacing) || std::isnan(floor)) return spacing;
  return std::max(spacing, floor);
}

}  // namespace

display::LayoutResult<display::Primitive> layout_chart_label(const ChartLabelContext& context,
                                                             const ChartLabelRequest& request) {
  // A family starting with '+' is a theme font reference and is looked up in the theme; other
  // names are used as given.
  const std::string family = request.family.starts_with('+')
                                 ? drawingml::theme_font_for_script(&context.theme.fonts, request.family)
                                 : request.family;
  // Face lookup knows only bold or not, so a weight of 500 gets the regular face.
  const bool bold = request.weight >= 600;
  // Set before the lookup, which receives this log.
  context.log.label = context.shape_id;
  auto entry = text::resolve_font_face(context.store, family, bold, request.italic, context.log);
  if (!entry) return entry.error();

  // A non-finite size becomes 0 in narrow and is then raised to 1, so shaping gets a positive
  // size.
  const float size = std::clamp(narrow(request.size), 1.0f, text::kMaxFontSizePt);
  const float spacing = narrow(request.letter_spacing);
  const float x = narrow(request.x);
  const float baseline = narrow(request.baseline);
  const float width = narrow(request.width);
  const float rotation = narrow(request.rotation);
  const text::FaceRecord* face = context.store.face(entry->face);
  if (face == nullptr) {
    return display::LayoutError::font_error(text::format_font_store_error(text::FontStoreError::unknown_font_id()));
  }
  const text::LineMetrics metrics = text::line_metrics(face->metrics(), size);

  // UTF-16 offset of every character boundary of the label.
  const std::string& label = request.text;
  // Indexed by byte offset, with one extra entry for the end of the text. A one-byte letter, a
  // two-byte letter and a four-byte emoji give 0, 1, 2, 2, 4, 4, 4, 4, as the emoji takes two
  // UTF-16 units.
  std::vector<uint32_t> utf16_at(label.size() + 1, 0);
  uint32_t units = 0;
  for (size_t pos = 0; pos < label.size();) {
    const size_t at = pos;
    units += text::utf16_units(text::next_code_point(label, pos));
    for (size_t k = at + 1; k <= pos; ++k) utf16_at[k] = units;
  }

  std::vector<display::GlyphRun> runs;
  float pos = 0;
  for (const text::FontSegment& segment :
       text::split_run_by_font(context.store, *entry, label, bold, request.italic)) {
    const std::string_view segment_text = std::string_view(label).substr(segment.start);
    // Ligatures are turned off when letters are spaced, because a joined glyph would leave no
    // place for the spacing between its letters.
    auto shaped = text::shape_text(context.store, entry->face, segment_text, size,
                                   spacing != 0 ? text::no_ligature_features() : std::span<const text::ShapeFeature>());
    if (!shaped) return display::LayoutError::font_error(text::format_font_store_error(shaped.error()));
    const float segment_start = pos;
    display::GlyphRun run;
    float cluster_advance = 0;
    for (size_t i = 0; i < shaped->size(); ++i) {
      const text::ShapedGlyph& g = (*shaped)[i];
      // Spacing goes in only where the cluster changes, so a base letter and its marks stay
      // together. Three clusters of 10 with spacing 2 span 34, with none after the last.
      if (i > 0 && g.cluster != (*shaped)[i - 1].cluster) {
        pos += spacing_after(spacing, cluster_advance);
        cluster_advance = 0;
      }
      // The clamp keeps the table lookup in bounds.
      const size_t byte = std::min<size_t>(segment.start + g.cluster, label.size());
      run.glyphs.push_back({g.glyph, utf16_at[byte], pos, g.x_advance, g.x_offset, baseline + g.y_offset});
      pos += g.x_advance;
      cluster_advance += g.x_advance;
    }
    run.text = std::string(segment_text);
    run.start = utf16_at[segment.start];
    run.end = units;
    run.width = std::max(0.0f, pos - segment_start);
    run.x = segment_start;  // the line's x is added below
    run.fontId = entry->face;
    run.fontFamily = entry->name;
    run.color = request.color;
    run.fontSizePx = size;
    run.letterSpacingPx = spacing;
    run.bold = bold;
    run.italic = request.italic;
    runs.push_back(std::move(run));
  }
  const float text_width = pos;
  // With x = 10, a width of 100 and text 60 wide, the line starts at 30. Text wider than the box
  // starts at x and runs over on the right.
  const float line_x = request.centered ? x + std::max(0.0f, (width - text_width) * 0.5f) : x;
  for (auto& run : runs) {
    // Runs and glyphs both hold absolute positions, so both need the shift.
    run.x += line_x;
    for (auto& g : run.glyphs) g.x += line_x;
  }

  display::TextLine line;
  line.runs = std::move(runs);
  line.x = line_x;
  line.y = baseline - metrics.ascent;
  line.width = std::max(text_width, 0.0f);
  line.height = metrics.ascent + metrics.descent + metrics.line_gap;
  line.baseline = baseline;
  line.end = units;

  display::TextBoxParagraph paragraph;
  paragraph.align = request.centered ? display::TextAlign::center : display::TextAlign::left;
  // The paragraph run takes its size in points: 16 px becomes 12.
  paragraph.runs.push_back({label, entry->name, size * 72.0f / 96.0f, bold, request.italic, false, request.color});

  display::TextBoxContent content;
  content.anchor = display::TextAnchor::top;
  content.paragraphs.push_back(std::move(paragraph));
  content.lines.push_back(std::move(line));

  display::Primitive primitive;
  primitive.objectId = request.object_id;
  primitive.shapeId = context.shape_id;
  primitive.x = x;
  primitive.y = baseline - metrics.ascent;
  // Covers the requested width or the end of the text, whichever reaches further, so overflowing
  // text stays within the primitive's box.
  primitive.w = std::max(width, (line_x - x) + text_width);
  primitive.h = metrics.ascent + metrics.descent + metrics.line_gap;
  primitive.transform.rotationDeg = rotation;
  primitive.content = std::move(content);
  return primitive;
}

}  // namespace vmq::render

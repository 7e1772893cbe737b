/*
 * Lays out one frame's text and appends it to the context as a text box primitive. Control runs
 * from resolved paragraphs to the turned box and its insets, then to line breaking, vertical
 * anchoring and the finished primitive. The order matters: insets are taken in the turned box, the
 * area they leave decides the line breaks, and the measured content height decides the anchor
 * shift. Settings come from the first body in the style chain that sets them, with defaults where
 * none does. The lines end up both in the primitive and in the returned result.
 */
#include "render/text_frame/text_frame_layout.h"

#include <algorithm>
#include <cmath>

#include "display/paint/stroke_and_shadow.h"
#include "display/units.h"
#include "pptx/model/theme/theme_views.h"
#include "render/text_frame/paragraph_layout.h"
#include "text/lines/line_layout.h"
#include "text/metrics/line_metrics.h"

namespace vmq::render {

namespace {

// In EMU, at 914400 to the inch: 0.1 inch at the sides and 0.05 inch at top and bottom.
constexpr int64_t kDefaultInsetX = 91440;
constexpr int64_t kDefaultInsetY = 45720;

// The first two place the text area's corner; the last two are sums of both opposite sides, to be
// taken off the box's width and height.
struct Insets {
  int64_t left, top, horizontal, vertical;  // EMU, in the turned frame's terms
};

// Renames the shape's insets for a turned frame. After a quarter turn clockwise the frame's left
// edge lies on the shape's top and its top edge on the shape's right, hence {t, r}; a quarter turn
// back gives {b, l}. Stacked text is not turned and uses the default case.
Insets frame_insets(const TextStyleChain& chain, VerticalTextKind kind) {
  const int64_t l = chain_setting(chain, &pptx::TextBody::inset_left).value_or(kDefaultInsetX);
  const int64_t t = chain_setting(chain, &pptx::TextBody::inset_top).value_or(kDefaultInsetY);
  const int64_t r = chain_setting(chain, &pptx::TextBody::inset_right).value_or(kDefaultInsetX);
  const int64_t b = chain_setting(chain, &pptx::TextBody::inset_bottom).value_or(kDefaultInsetY);
  // Sums are taken in EMU; a wrapped sum would be no length at all.
  auto sum = [](int64_t x, int64_t y) {
    int64_t s = 0;
    // Two numbers can overflow only when they share a sign, so the sign of x tells which end to
    // hold the sum at.
    return __builtin_add_overflow(x, y, &s) ? (x > 0 ? INT64_MAX : INT64_MIN) : s;
  };
  switch (kind) {
    case VerticalTextKind::Vertical:
    case VerticalTextKind::Mongolian:
      return {t, r, sum(t, b), sum(r, l)};
    case VerticalTextKind::Vertical270:
      return {b, l, sum(b, t), sum(l, r)};
    default:
      return {l, t, sum(l, r), sum(t, b)};
  }
}

// Reads the same autofit setting as line_space_reduction, with 1 as the neutral value. The scale
// is held between 0.1 and 1, so autofit can shrink text but not enlarge it.
float font_scale_of(const TextStyleChain& chain) {
  const auto autofit = chain_setting(chain, &pptx::TextBody::autofit);
  if (!autofit) return 1;
  const auto* normal = std::get_if<pptx::AutofitNormal>(&*autofit);
  if (normal == nullptr) return 1;
  const auto scale = static_cast<float>(normal->font_scale.value_or(1.0));
  return std::isnan(scale) ? 1.0f : std::clamp(scale, 0.1f, 1.0f);
}

// An unset overflow does not clip; a set value other than Overflow does.
bool clips(const std::optional<pptx::TextOverflow>& overflow) {
  return overflow && *overflow != pptx::TextOverflow::Overflow;
}

// Line top, baseline and glyph offsets have to move by the same amount, or the glyphs would part
// from their line.
void move_line(display::TextLine& line, float dy) {
  line.y += dy;
  line.baseline += dy;
  for (auto& run : line.runs) {
    for (auto& glyph : run.glyphs) glyph.yOffset += dy;
  }
}

// The first effects record of a body: its paragraphs' runs and default runs
// in order, then its list-style levels, then its default list style.
const drawingml::ShapeEffects* first_effects(const pptx::TextBody& body) {
  for (const pptx::TextParagraph& p : body.paragraphs) {
    for (const pptx::TextRun& run : p.runs) {
      if (run.properties.effects) return &*run.properties.effects;
    }
    // A paragraph's default run is looked at after its own runs but before the next paragraph.
    if (p.properties.default_run && p.properties.default_run->effects) return &*p.properties.default_run->effects;
  }
  for (const pptx::ParagraphProperties& level : body.list_style) {
    if (level.default_run && level.default_run->effects) return &*level.default_run->effects;
  }
  const auto& defaults = body.default_list_style;
  if (defaults && defaults->default_run && defaults->default_run->effects) return &*defaults->default_run->effects;
  return nullptr;
}

std::optional<display::PrimitiveShadow> text_shadow(const display::LayoutContext& ctx, const TextStyleChain& chain,
                                                    const TextFrameInput& input, const float box[4],
                                                    float rotation) {
  for (const pptx::TextBody* body : {chain.own_body, chain.layout_body, chain.master_body}) {
    if (body == nullptr) continue;
    const drawingml::ShapeEffects* effects = first_effects(*body);
    // Only the first effects record of a body is considered. If it has no outer shadow, the search
    // goes on to the next body, not to later records of the same one.
    if (effects == nullptr || !effects->outer_shadow) continue;
    display::ShadowPlacement placement;
    placement.scaleX = input.scaleX;
    placement.scaleY = input.scaleY;
    for (int i = 0; i < 4; ++i) placement.box[i] = box[i];
    placement.rotationDeg = rotation;
    return display::outer_shadow_to_shadow(*effects->outer_shadow, ctx.colors, placement);
  }
  return std::nullopt;
}

}  // namespace

VerticalTextKind text_vertical_kind(const std::optional<std::string>& vertical) {
  if (!vertical) return VerticalTextKind::Horizontal;
  if (*vertical == "vert" || *vertical == "eaVert") return VerticalTextKind::Vertical;
  if (*vertical == "vert270") return VerticalTextKind::Vertical270;
  if (*vertical == "mongolianVert") return VerticalTextKind::Mongolian;
  if (*vertical == "wordArtVert" || *vertical == "wordArtVertRtl") return VerticalTextKind::Stacked;
  return VerticalTextKind::Horizontal;
}

// The primitive is appended only after the last step that can fail, so an error leaves none
// behind. The substitution label and the line count may have changed by then.
display::LayoutResult<display::TextFrameLayout> layout_text_frame(display::LayoutContext& ctx,
                                                                  const TextFrameInput& input,
                                                                  const TextStyleChain& chain) {
  if (ctx.font_store == nullptr) return display::LayoutError::no_font_registered();
  const text::FontStore& store = *ctx.font_store;
  // Set before layout_paragraphs, which is handed this log, so that its entries fall under this
  // shape.
  ctx.substitutions.label = input.shapeId;
  const text::TextTheme theme{ctx.colors, pptx::theme_fonts_view(ctx.theme)};
  auto resolved = layout_paragraphs(store, theme, input.paragraphs, chain, ctx.substitutions);
  if (!resolved) return resolved.error();

  const VerticalTextKind kind = text_vertical_kind(chain_setting(chain, &pptx::TextBody::vertical));
  float rotation = input.rotationDeg;
  if (kind != VerticalTextKind::Horizontal || input.flipV) {
    // Stacked text gets no extra turn; it is passed to line breaking as a flag instead.
    const float extra = kind == VerticalTextKind::Vertical || kind == VerticalTextKind::Mongolian ? 90.0f
                        : kind == VerticalTextKind::Vertical270                                  ? -90.0f
                                                                                                 : 0.0f;
    rotation = std::fmod((input.flipV ? 180.0f : 0.0f) + input.rotationDeg + extra, 360.0f);
    // fmod keeps the sign of its first operand, so negative results are lifted: 30 - 90 = -60
    // becomes 300.
    if (rotation < 0) rotation += 360;
  }
  float box[4] = {input.box[0], input.box[1], input.box[2], input.box[3]};
  if (kind == VerticalTextKind::Vertical || kind == VerticalTextKind::Vertical270 ||
      kind == VerticalTextKind::Mongolian) {
    const float x = input.box[0], y = input.box[1], w = input.box[2], h = input.box[3];
    // Swaps width and height about the same centre, so that rotating the new box covers the old
    // one. A box of 0, 0, 200, 100 becomes 50, -50, 100, 200, with its centre still at 100, 50.
    box[0] = x + (w - h) / 2;
    box[1] = y + (h - w) / 2;
    box[2] = h;
    box[3] = w;
  }

  const Insets insets = frame_insets(chain, kind);
  text::TextArea area;
  area.x = box[0] + display::emu_to_px(insets.left) + input.textInsetX;
  area.y = box[1] + display::emu_to_px(insets.top) + input.textInsetY;
  // Insets larger than the box leave an area of 1 px rather than a zero or negative one. std::max
  // returns a NaN first argument as it is, which is why NaN is tested separately below.
  area.width = std::max(box[2] - display::emu_to_px(insets.horizontal) - 2 * input.textInsetX, 1.0f);
  area.height = std::max(box[3] - display::emu_to_px(insets.vertical) - 2 * input.textInsetY, 1.0f);
  if (std::isnan(area.width)) area.width = 1;
  if (std::isnan(area.height)) area.height = 1;

  const float font_scale = font_scale_of(chain);
  const bool wrap = chain_setting(chain, &pptx::TextBody::wrap).value_or(true);
  auto laid_out = text::break_and_measure_lines(store, *resolved, area, font_scale,
                                                kind == VerticalTextKind::Stacked, wrap);
  if (!laid_out) return laid_out.error();
  std::vector<display::TextLine> lines = std::move(laid_out->lines);
  // The count belongs to the context and adds up over frames, so a small frame can be the one that
  // passes the limit.
  ctx.text_line_count += lines.size();
  if (ctx.text_line_count > display::kMaxTextLines) {
    return display::LayoutError::resource_limit("more than " + std::to_string(display::kMaxTextLines) +
                                                " text lines");
  }

  const auto anchor_text = chain_setting(chain, &pptx::TextBody::anchor);
  const display::TextAnchor anchor = anchor_text == "b"     ? display::TextAnchor::bottom
                                     : anchor_text == "ctr" ? display::TextAnchor::center
                                                            : display::TextAnchor::top;
  const bool clipped = clips(chain_setting(chain, &pptx::TextBody::horizontal_overflow)) ||
                       clips(chain_setting(chain, &pptx::TextBody::vertical_overflow));
  // Negative when the content is taller than the area. With an area of 100 and content of 140,
  // slack is -40: centred text moves up 20 and sticks out at both ends, while clipped text uses 0
  // and keeps its first line at the top.
  const float slack = area.height - laid_out->contentHeight;
  const float base = clipped ? std::max(slack, 0.0f) : slack;
  const float offset = anchor == display::TextAnchor::bottom   ? base
                       : anchor == display::TextAnchor::center ? base * 0.5f
                                                               : 0.0f;
  if (offset != 0) {
    for (auto& line : lines) move_line(line, offset);
  }
  if (kind == VerticalTextKind::Mongolian && !lines.empty()) {
    float top = lines.front().y, bottom = lines.front().y + lines.front().height;
    for (const auto& line : lines) {
      top = std::min(top, line.y);
      bottom = std::max(bottom, line.y + line.height);
    }
    // Mirrors each line within the span of all lines, which reverses their order. Lines at 10
    // (height 20) and 30 (height 30) span 10 to 60; the first moves by 30 to 40, the second by -20
    // to 10.
    for (auto& line : lines) move_line(line, top + bottom - 2 * line.y - line.height);
  }

  display::TextBoxContent content;
  content.storyId = input.storyId;
  content.anchor = anchor;
  for (const text::ResolvedParagraph& p : resolved->paragraphs) {
    display::TextBoxParagraph summary;
    summary.align = p.alignment;
    summary.level = p.level;
    for (const text::ResolvedRun& run : p.runs) {
      // The summary carries the size after autofit scaling, not the size from the style.
      summary.runs.push_back({run.text, run.style.family, text::scaled_size_pt(run.style.size_pt, font_scale),
                              run.style.bold, run.style.italic, run.style.underline, run.style.color});
    }
    content.paragraphs.push_back(std::move(summary));
  }
  // Clipped text is not reported as overflow, however tall it is.
  content.overflow = laid_out->contentHeight > area.height && !clipped;
  content.textShadow = text_shadow(ctx, chain, input, box, rotation);
  // Copied here because the original lines are moved into the result further down.
  content.lines = lines;

  display::Primitive primitive;
  primitive.objectId = input.objectId;
  primitive.shapeId = input.shapeId;
  primitive.x = box[0];
  primitive.y = box[1];
  primitive.w = box[2];
  primitive.h = box[3];
  primitive.transform.rotationDeg = rotation;
  // Read before content is moved into the primitive, since the result needs it too.
  const bool overflow = content.overflow;
  primitive.content = std::move(content);
  ctx.primitives.push_back(std::move(primitive));

  display::TextFrameLayout result;
  result.storyId = input.storyId;
  result.lines = std::move(lines);
  result.rotationDeg = rotation;
  for (int i = 0; i < 4; ++i) result.box[i] = box[i];
  result.overflow = overflow;
  return result;
}

}  // namespace vmq::render

/*
 * Turns a parsed SVG document into a flat tree whose groups, paths, gradients and clips refer to
 * one another by index. The builder first indexes ids and collects style sheets, because reference
 * lookups and the cascade read them, and then walks the elements from the root, computing each
 * style from the one above it and passing absolute transforms down. Layer boxes are filled bottom
 * up after the walk, or earlier for a clip that is sized by its group's box. An unusable size, a
 * failed style sheet or too deep nesting rejects the document, while an unreadable value or a
 * reference that leads nowhere mostly falls back or leaves something undrawn.
 */
#include "svg/loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "svg/style.h"

namespace vmq::svg {

// Points with a NaN or infinite coordinate are skipped, so one bad point cannot spoil the extents.
void Box::add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // The first point replaces the extents whatever they held, since they mean nothing while `empty`
  // is set.
  if (empty) {
    x0 = x1 = x, y0 = y1 = y, empty = false;
    return;
  }
  x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
}

// Two opposite corners are enough because the box is axis-aligned; an empty box is skipped, as its
// coordinates are not an extent.
void Box::add(const Box& o) {
  if (o.empty) return;
  add(o.x0, o.y0);
  add(o.x1, o.y1);
}

namespace {

// The order must match kPropNames entry for entry, because prop_of returns a position in that
// table as the property's number. kPropCount stays last, as it sizes the arrays.
enum Prop : uint8_t {
  kOpacity, kFillOpacity, kStopOpacity, kStrokeWidth, kStrokeOpacity, kStrokeDashoffset, kStrokeMiterlimit, kFill,
  kStroke, kColor, kStopColor, kClipPath, kMask, kFilter, kMarkerStart, kMarkerMid, kMarkerEnd, kDisplay, kOverflow,
  kVisibility, kFillRule, kClipRule, kStrokeLinecap, kStrokeLinejoin, kShapeRendering, kTransform, kStrokeDasharray,
  kPaintOrder, kFontSize, kMarker, kIsolation, kMixBlendMode, kPropCount
};

constexpr std::string_view kPropNames[kPropCount] = {
    "opacity", "fill-opacity", "stop-opacity", "stroke-width", "stroke-opacity", "stroke-dashoffset",
    "stroke-miterlimit", "fill", "stroke", "color", "stop-color", "clip-path", "mask", "filter", "marker-start",
    "marker-mid", "marker-end", "display", "overflow", "visibility", "fill-rule", "clip-rule", "stroke-linecap",
    "stroke-linejoin", "shape-rendering", "transform", "stroke-dasharray", "paint-order", "font-size", "marker",
    "isolation", "mix-blend-mode"};

// Gives -1 for an unknown name, which Specified::offer drops, so callers pass the result on
// unchecked.
int prop_of(std::string_view name) {
  for (int i = 0; i < kPropCount; ++i)
    if (kPropNames[i] == name) return i;
  return -1;
}

// The specified value of every property on one element, with what decides
// between competing declarations.
struct Specified {
  // These are views, not copies: the attribute and style sheet text they point into must outlive
  // them.
  std::array<std::string_view, kPropCount> value{};
  std::array<uint64_t, kPropCount> rank{};  // 0: not specified
  // An equal rank replaces the earlier value, so the later offer wins a tie.
  void offer(int prop, std::string_view v, uint64_t rank_of) {
    if (prop < 0 || rank_of < rank[prop]) return;
    value[prop] = v, rank[prop] = rank_of;
  }
};

// Rank: important, then origin (attribute < sheet < style attribute), then
// specificity, then order; packed so that a larger number wins.
uint64_t rank(bool important, int origin, uint64_t specificity, uint64_t order) {
  // From the top: importance in bit 62, origin + 1 from bit 59, specificity in bits 40 to 58,
  // order in the low 40 bits. A plain sheet rule with one class and order 5 packs as (2 << 59) |
  // (64 << 40) | 5. The two minimums keep a large count from spilling into the field above it, and
  // the + 1 keeps a real rank from being 0, which means "not specified".
  return (uint64_t{important} << 62) | (uint64_t(origin + 1) << 59) | (std::min<uint64_t>(specificity, 0x7FFFF) << 40) |
         std::min<uint64_t>(order, (uint64_t{1} << 40) - 1);
}

// The style of one element after cascade and inheritance. Paints and dashes stay as text until
// add_shape needs them, while lengths are already in user units and opacities already lie in 0 to
// 1.
struct Computed {
  // Inherited.
  std::string_view fill = "#000000", stroke = "none";
  double fill_opacity = 1, stroke_opacity = 1, stroke_width = 1, dash_offset = 0, miter = 4;
  std::string_view dasharray = "none";
  Rgba color{0, 0, 0, 255};
  bool visible = true, fill_even_odd = false, clip_even_odd = false, anti_alias = true, stroke_first = false;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  double font_size = 16;
  // Not inherited.
  double opacity = 1;
  bool display = true, isolate = false, overflow_visible = false;
  BlendMode blend = BlendMode::Normal;
  std::string_view clip_path;
  // Unset when no transform was given or it could not be read; own_transform then uses the
  // identity.
  std::optional<Matrix> css_transform;
};

// The size that percentages refer to, in user units. Inside a view box this is the view box's own
// width and height, not the size it is drawn at.
struct Viewport {
  double w = 100, h = 100;
};

// Takes a bare number or a percentage and clamps it: "50%" gives 0.5 and "3" gives 1. Another
// unit, unreadable text or a non-finite number gives the fallback.
double parse_opacity(std::string_view v, double fallback) {
  auto length = parse_whole_length(v);
  if (!length) return fallback;
  double x = length->unit == LengthUnit::Percent ? length->number / 100 : length->number;
  if (length->unit != LengthUnit::None && length->unit != LengthUnit::Percent) return fallback;
  return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : fallback;
}

// Good for one run: the ids and the tree gather in members, and run() moves the tree out at the
// end.
class TreeBuilder {
 public:
  explicit TreeBuilder(const SvgDocument& doc) : doc_(doc) {}

  LoadedTree run() {
    LoadedTree out;
    for (uint32_t i = 0; i < doc_.nodes.size(); ++i) {
      const SvgNode& n = doc_.nodes[i];
      if (n.kind != NodeKind::Element) continue;
      // The first element with an id keeps it; later duplicates are ignored by every lookup.
      if (const std::string* id = doc_.attribute(n, "id"); id && !ids_.count(*id)) ids_[*id] = i;
    }
    const CollectedSheets sheets = collect_svg_style_sheets(doc_);
    if (!passed(sheets.code)) return {SvgRejection::Malformed, {}};
    // Points at a local of run(), so it holds only until run() returns. It must be set before the
    // first compute(), because specified() dereferences it.
    sheets_ = &sheets.set;
    const SvgNode& root = doc_.root_element();
    Computed base;
    // The root's style comes before the document size, because em and ex sizes need its font size.
    // The real viewport is not known yet, so the default one stands in.
    const Computed style = compute(doc_.root, base, Viewport{});
    // The document size: width and height, else the view box.
    std::optional<std::array<double, 4>> view_box;
    if (const std::string* vb = doc_.attribute(root, "viewBox")) view_box = parse_view_box(*vb);
    // Axis 0 reads the view box width (entry 2) and axis 1 its height (entry 3). A width of "50%"
    // with a view box 200 wide gives 100; without a view box the result is NaN, which the check
    // below rejects.
    auto size = [&](std::string_view name, int axis) -> double {
      const std::string* v = doc_.attribute(root, name);
      std::optional<Length> length = v ? parse_whole_length(*v) : std::nullopt;
      const double from_box = view_box ? (*view_box)[2 + axis] : NAN;
      if (!length) return from_box;
      if (length->unit == LengthUnit::Percent) return from_box * length->number / 100;
      if (length->unit == LengthUnit::Em) return length->number * style.font_size;
      if (length->unit == LengthUnit::Ex) return length->number * style.font_size / 2;
      // Percent, em and ex have returned above, so the unit left must be one with a fixed factor;
      // the optional is dereferenced unchecked.
      return length->number * *unit_factor(length->unit);
    };
    tree_.width = size("width", 0);
    tree_.height = size("height", 1);
    // Written as negated comparisons so that NaN fails too; infinity needs its own test.
    if (!(tree_.width > 0) || !(tree_.height > 0) || !std::isfinite(tree_.width) || !std::isfinite(tree_.height))
      return {SvgRejection::Malformed, {}};
    Matrix view;
    Viewport viewport{tree_.width, tree_.height};
    if (view_box) {
      // Percentages inside the drawing refer to the view box from here on, since lengths are now
      // in its units.
      view = view_box_transform(*view_box, aspect_of(root), tree_.width, tree_.height);
      viewport = {(*view_box)[2], (*view_box)[3]};
    }
    // Group 0 is the root of the drawn tree. It must exist before the walk, which hangs the
    // top-level elements on it.
    tree_.groups.emplace_back();
    tree_.groups[0].transform = view;
    if (auto code = build_children(doc_.root, 0, style, view, viewport, 0); !passed(code)) return {code, {}};
    // Has to follow the walk, since a group's box is the union of what all its descendants paint.
    finish_boxes(0);
    out.tree = std::move(tree_);
    return out;
  }

 private:
  // The depth also grows by one each time a `use` is followed, so a `use` that leads back to
  // itself ends in Malformed instead of recursing without end.
  static constexpr int kMaxNesting = 80;  // the audit bounds expanded depth at 64

  // A missing and an unreadable attribute both give the default-constructed ratio.
  AspectRatio aspect_of(const SvgNode& n) const {
    if (const std::string* v = doc_.attribute(n, "preserveAspectRatio"))
      if (auto r = parse_aspect_ratio(*v)) return *r;
    return {};
  }

  // Maps the view box onto a w by h area. The smaller scale fits the whole box in, the larger one
  // (slice) covers the area. Box "0 0 100 50" in 200 by 200, centred: the scales are 2 and 4, s is
  // 2, and ty is (200 - 100) * 0.5 = 50. Both box sizes are divisors, so they must not be zero.
  static Matrix view_box_transform(const std::array<double, 4>& vb, const AspectRatio& ar, double w, double h) {
    double sx = w / vb[2], sy = h / vb[3];
    if (ar.align == Align::None) return Matrix{sx, 0, 0, sy, -vb[0] * sx, -vb[1] * sy};
    const double s = ar.slice ? std::max(sx, sy) : std::min(sx, sy);
    // For a = 5, fx is (5 % 3) * 0.5 = 1 and fy is (5 / 3) * 0.5 = 0.5: all spare width goes to
    // the left of the box, and spare height is split evenly.
    const int a = static_cast<int>(ar.align) - 1;  // 0..8: x = a % 3, y = a / 3
    const double fx = (a % 3) * 0.5, fy = (a / 3) * 0.5;
    const double tx = (w - vb[2] * s) * fx - vb[0] * s, ty = (h - vb[3] * s) * fy - vb[1] * s;
    return Matrix{s, 0, 0, s, tx, ty};
  }

  // Axis 0 takes percentages of the width, 1 of the height, and another number of the diagonal
  // divided by the square root of 2: 10% with axis 2 in a 300 by 400 viewport is about 35.36. The
  // fallback is for unreadable text only; negative results are passed on, so callers check the
  // range.
  double resolve(std::string_view v, int axis, const Viewport& vp, const Computed& st, double fallback) const {
    auto length = parse_whole_length(v);
    if (!length) return fallback;
    switch (length->unit) {
      case LengthUnit::Percent: {
        const double base = axis == 0 ? vp.w : axis == 1 ? vp.h : std::sqrt((vp.w * vp.w + vp.h * vp.h) / 2);
        return length->number * base / 100;
      }
      case LengthUnit::Em: return length->number * st.font_size;
      case LengthUnit::Ex: return length->number * st.font_size / 2;
      default: return length->number * *unit_factor(length->unit);
    }
  }

  // The fallback is returned as it is, both for a missing attribute and for an unreadable one.
  // Callers use this to mark "not given" with -1.
  double attr_length(const SvgNode& n, std::string_view name, int axis, const Viewport& vp, const Computed& st,
                     double fallback) const {
    const std::string* v = doc_.attribute(n, name);
    return v ? resolve(*v, axis, vp, st, fallback) : fallback;
  }

  // Runs the cascade for one element: attributes, then matching sheet rules, then the style
  // attribute, all offered to one Specified whose ranks pick the winners. One order counter runs
  // through all three, so a later declaration wins when all else is equal.
  Specified specified(uint32_t index) const {
    Specified s;
    const SvgNode& n = doc_.nodes[index];
    uint64_t order = 1;
    // Attributes are offered as declarations of the lowest origin. Names that are not properties
    // come back as -1 and are dropped, and `style` has its own pass below.
    for (const auto& a : n.attributes)
      if (a.ns.empty() && a.local != "style") s.offer(prop_of(a.local), a.value, rank(false, 0, 0, order++));
    if (!sheets_->selectors.empty()) {
      std::vector<std::string_view> classes;
      if (const std::string* c = doc_.attribute(n, "class")) {
        std::string_view t = *c;
        size_t p = 0;
        while (p < t.size()) {
          while (p < t.size() && is_svg_space(t[p])) ++p;
          const size_t b = p;
          while (p < t.size() && !is_svg_space(t[p])) ++p;
          // Trailing spaces would otherwise add an empty class name.
          if (p > b) classes.push_back(t.substr(b, p - b));
        }
      }
      const std::string* id = doc_.attribute(n, "id");
      for (const CssSelector& sel : sheets_->selectors) {
        if (!sel.element.empty() && sel.element != n.local) continue;
        bool match = true;
        // Every class and id in the selector has to match, and empty lists match by themselves. An
        // element has one id, so a selector naming two different ids cannot match.
        for (auto c : sel.classes) match = match && std::find(classes.begin(), classes.end(), c) != classes.end();
        for (auto i : sel.ids) match = match && id && *id == i;
        if (!match) continue;
        // An id weighs 4096, a class 64 and an element name 1, so an element name with two classes
        // gives 129. The weights stay apart as long as a selector has fewer than 64 classes.
        const uint64_t specificity = sel.ids.size() * 4096 + sel.classes.size() * 64 + (sel.element.empty() ? 0 : 1);
        // The block is read again for each matching selector, so a rule matched through two
        // selectors is offered twice and the more specific one counts.
        DeclarationReader reader(sheets_->rules[sel.rule].block);
        Declaration d;
        while (reader.next(d)) s.offer(prop_of(d.name), d.value, rank(d.important, 1, specificity, order++));
      }
    }
    // Specificity 0 is enough, because origin 2 already outranks a sheet rule. An important sheet
    // declaration still beats a style attribute that is not important, as importance sits above
    // origin.
    if (const std::string* style = doc_.attribute(n, "style")) {
      DeclarationReader reader(*style);
      Declaration d;
      while (reader.next(d)) s.offer(prop_of(d.name), d.value, rank(d.important, 2, 0, order++));
    }
    return s;
  }

  // Starts from a copy of the parent, so a property without a declaration is inherited by doing
  // nothing. Those that do not inherit are reset before the declarations are applied.
  Computed compute(uint32_t index, const Computed& parent, const Viewport& vp) const {
    const Specified s = specified(index);
    Computed c = parent;
    // Properties that are not inherited start over.
    c.opacity = 1, c.display = true, c.isolate = false, c.blend = BlendMode::Normal, c.clip_path = {},
    c.css_transform.reset(), c.overflow_visible = false;
    auto get = [&](int p) -> std::optional<std::string_view> {
      if (!s.rank[p]) return std::nullopt;
      return s.value[p];
    };
    // For an inherited property "inherit" means leaving the copied value alone, so the lines below
    // skip it.
    auto inherit = [&](int p) { return s.rank[p] && s.value[p] == "inherit"; };
    // Must come before the other lengths. Em and ex in a font size refer to the parent's, hence
    // `parent` and not `c`: "2em" under 16 gives 32. Negative sizes become 0, and unreadable ones
    // keep the parent's.
    if (auto v = get(kFontSize); v && !inherit(kFontSize)) c.font_size = std::max(0.0, resolve(*v, 2, vp, parent, parent.font_size));
    // An unreadable colour keeps the inherited one.
    if (auto v = get(kColor); v && !inherit(kColor))
      if (auto col = parse_svg_color(*v)) c.color = *col;
    // Kept as text so that an inherited "currentColor" is resolved with the colour of the element
    // that is painted, not of the one that declared it.
    if (auto v = get(kFill); v && !inherit(kFill)) c.fill = *v;
    if (auto v = get(kStroke); v && !inherit(kStroke)) c.stroke = *v;
    // Unreadable text gives 1 here, not the inherited opacity.
    if (auto v = get(kFillOpacity); v && !inherit(kFillOpacity)) c.fill_opacity = parse_opacity(*v, 1);
    if (auto v = get(kStrokeOpacity); v && !inherit(kStrokeOpacity)) c.stroke_opacity = parse_opacity(*v, 1);
    // Passes `c`, so em refers to this element's own font size, which was settled above.
    if (auto v = get(kStrokeWidth); v && !inherit(kStrokeWidth)) c.stroke_width = resolve(*v, 2, vp, c, 1);
    if (auto v = get(kStrokeDashoffset); v && !inherit(kStrokeDashoffset)) c.dash_offset = resolve(*v, 2, vp, c, 0);
    // Limits below 1 are ignored and the inherited one stays.
    if (auto v = get(kStrokeMiterlimit); v && !inherit(kStrokeMiterlimit))
      if (auto m = parse_whole_number(*v); m && *m >= 1) c.miter = *m;
    if (auto v = get(kStrokeDasharray); v && !inherit(kStrokeDasharray)) c.dasharray = *v;
    // A word other than these three keeps the inherited visibility.
    if (auto v = get(kVisibility); v && !inherit(kVisibility)) c.visible = *v == "visible" ? true : (*v == "hidden" || *v == "collapse") ? false : c.visible;
    if (auto v = get(kFillRule); v && !inherit(kFillRule)) c.fill_even_odd = *v == "evenodd";
    if (auto v = get(kClipRule); v && !inherit(kClipRule)) c.clip_even_odd = *v == "evenodd";
    if (auto v = get(kShapeRendering); v && !inherit(kShapeRendering))
      c.anti_alias = !(*v == "crispEdges" || *v == "optimizeSpeed");
    if (auto v = get(kStrokeLinecap); v && !inherit(kStrokeLinecap))
      c.cap = *v == "round" ? LineCap::Round : *v == "square" ? LineCap::Square : LineCap::Butt;
    if (auto v = get(kStrokeLinejoin); v && !inherit(kStrokeLinejoin))
      c.join = *v == "round" ? LineJoin::Round : *v == "bevel" ? LineJoin::Bevel : LineJoin::Miter;
    if (auto v = get(kPaintOrder); v && !inherit(kPaintOrder))
      if (auto order = parse_paint_order(*v)) {
        // Only the relative place of fill and stroke is kept. With stroke first and fill second,
        // stroke_at is 0 and fill_at is 1, so stroke_first becomes true.
        int fill_at = 0, stroke_at = 0;
        for (int i = 0; i < 3; ++i) {
          if ((*order)[i] == PaintOrderPart::Fill) fill_at = i;
          if ((*order)[i] == PaintOrderPart::Stroke) stroke_at = i;
        }
        c.stroke_first = stroke_at < fill_at;
      }
    // Not inherited ("inherit" takes the parent's value).
    if (auto v = get(kOpacity)) c.opacity = inherit(kOpacity) ? parent.opacity : parse_opacity(*v, 1);
    if (auto v = get(kDisplay)) c.display = *v != "none";
    if (auto v = get(kOverflow)) c.overflow_visible = *v == "visible" || *v == "auto";
    if (auto v = get(kIsolation)) c.isolate = *v == "isolate";
    if (auto v = get(kMixBlendMode)) c.blend = blend_of(*v);
    if (auto v = get(kClipPath)) c.clip_path = *v;
    // The `transform` attribute arrives here as well, since specified() offers attributes as
    // declarations. A transform from a sheet or style attribute therefore replaces the attribute's
    // and is not multiplied with it.
    if (auto v = get(kTransform); v && !inherit(kTransform)) c.css_transform = parse_svg_transform(*v);
    return c;
  }

  // The position in this list is cast to BlendMode, so the order must follow that enum. Unknown
  // names blend normally.
  static BlendMode blend_of(std::string_view v) {
    static constexpr std::string_view kNames[] = {"normal",      "multiply",   "screen",     "overlay",
                                                  "darken",      "lighten",    "color-dodge", "color-burn",
                                                  "hard-light",  "soft-light", "difference", "exclusion",
                                                  "hue",         "saturation", "color",      "luminosity"};
    for (int i = 0; i < 16; ++i)
      if (kNames[i] == v) return static_cast<BlendMode>(i);
    return BlendMode::Normal;
  }

  Matrix own_transform(const SvgNode& n, const Computed& st) const {
    if (st.css_transform) return *st.css_transform;
    return Matrix{};
  }

  // Writes `index` only when the id is found, so callers may read it only after a non-null result.
  const SvgNode* element_by_id(std::string_view id, uint32_t* index = nullptr) const {
    const auto it = ids_.find(std::string(id));
    if (it == ids_.end()) return nullptr;
    if (index) *index = it->second;
    return &doc_.nodes[it->second];
  }

  static std::optional<std::string_view> url_id(std::string_view v) { return parse_url_reference(v); }

  // ---- paints ----

  std::optional<PaintRef> resolve_paint(std::string_view text, const Computed& st, double opacity) {
    // Unreadable text and paints that draw nothing both end in nullopt, on which the caller leaves
    // the fill or stroke out. The opacity is multiplied into the alpha of the colour or of every
    // gradient stop.
    auto paint = parse_svg_paint(text);
    if (!paint) return std::nullopt;
    PaintRef out;
    auto solid = [&](const Rgba& c) {
      out.kind = PaintRef::Color;
      out.r = c.r / 255.0, out.g = c.g / 255.0, out.b = c.b / 255.0, out.a = c.a / 255.0 * opacity;
      return out;
    };
    switch (paint->kind) {
      case PaintKind::None:
      case PaintKind::Inherit:
      case PaintKind::ContextFill:
      case PaintKind::ContextStroke: return std::nullopt;
      case PaintKind::CurrentColor: return solid(st.color);
      case PaintKind::Color: return solid(paint->color);
      case PaintKind::Url: {
        uint32_t index;
        const SvgNode* target = element_by_id(paint->id, &index);
        if (target && (target->local == "linearGradient" || target->local == "radialGradient")) {
          Gradient g;
          // A gradient that exists but cannot be drawn paints nothing; the fallback after the
          // reference is not tried for it.
          if (!load_gradient(index, g, opacity)) return std::nullopt;
          if (g.stops.empty()) return std::nullopt;
          // One stop leaves nothing to blend between, so it becomes a plain colour. Its alpha
          // already holds the opacity, which load_gradient multiplied in.
          if (g.stops.size() == 1) {
            out.kind = PaintRef::Color;
            out.r = g.stops[0].r, out.g = g.stops[0].g, out.b = g.stops[0].b, out.a = g.stops[0].a;
            return out;
          }
          out.kind = g.radial ? PaintRef::RadialGradient : PaintRef::LinearGradient;
          // The index is taken before the push that fills it. Each use of a gradient stores its
          // own copy, because opacity and user-space lengths depend on the shape that uses it.
          out.gradient = static_cast<uint32_t>(tree_.gradients.size());
          tree_.gradients.push_back(std::move(g));
          return out;
        }
        // Reached only when the id does not lead to a gradient element.
        if (!paint->fallback || *paint->fallback == PaintKind::None) return std::nullopt;
        if (*paint->fallback == PaintKind::CurrentColor) return solid(st.color);
        return solid(paint->fallback_color);
      }
    }
    return std::nullopt;
  }

  // Follows the href chain (the audit bounds it at four) for attributes and stops.
  bool load_gradient(uint32_t index, Gradient& g, double opacity) {
    // The chain holds the gradient itself, then those its href leads to. It ends at a missing
    // target, an element that is not a gradient, one already in the chain (so a loop stops) or
    // after eight steps.
    std::vector<uint32_t> chain{index};
    for (int i = 0; i < 8; ++i) {
      const SvgNode& n = doc_.nodes[chain.back()];
      const std::string* href = doc_.attribute(n, "href");
      // The first character is cut off below without a look and the rest is taken as the id, so a
      // shorter text has none.
      if (!href || href->size() < 2) break;
      uint32_t next;
      const SvgNode* t = element_by_id(std::string_view(*href).substr(1), &next);
      if (!t || (t->local != "linearGradient" && t->local != "radialGradient")) break;
      if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      chain.push_back(next);
    }
    // The nearest gradient in the chain wins for each attribute by itself: x1 can come from this
    // gradient while x2 comes from the one it refers to.
    auto first_attr = [&](std::string_view name) -> const std::string* {
      for (uint32_t i : chain)
        if (const std::string* v = doc_.attribute(doc_.nodes[i], name)) return v;
      return nullptr;
    };
    // The kind comes from the referenced element alone, never from further along the chain.
    g.radial = doc_.nodes[index].local == "radialGradient";
    if (const std::string* u = first_attr("gradientUnits")) g.bbox_units = *u != "userSpaceOnUse";
    if (const std::string* s = first_attr("spreadMethod"))
      g.spread = *s == "reflect" ? Spread::Reflect : *s == "repeat" ? Spread::Repeat : Spread::Pad;
    if (const std::string* t = first_attr("gradientTransform"))
      if (auto m = parse_svg_transform(*t)) g.transform = *m;
    // add_shape sets viewport_ before it asks for paints, so user-space percentages refer to the
    // viewport of the shape being painted, not to where the gradient stands.
    const Viewport vp = viewport_;
    Computed dummy;
    auto coord = [&](std::string_view name, int axis, double fallback) {
      const std::string* v = first_attr(name);
      if (!v) return fallback;
      // In bounding box units a coordinate is a fraction, so "50%" and "0.5" both give 0.5; with
      // other units just the number counts.
      if (g.bbox_units) {
        auto length = parse_whole_length(*v);
        if (!length) return fallback;
        return length->unit == LengthUnit::Percent ? length->number / 100 : length->number;
      }
      return resolve(*v, axis, vp, dummy, fallback);
    };
    const double full_x = g.bbox_units ? 1 : vp.w, full_y = g.bbox_units ? 1 : vp.h;
    const double half = g.bbox_units ? 0.5 : 0;
    if (g.radial) {
      g.cx = coord("cx", 0, g.bbox_units ? 0.5 : vp.w / 2);
      g.cy = coord("cy", 1, g.bbox_units ? 0.5 : vp.h / 2);
      g.r = coord("r", 2, g.bbox_units ? 0.5 : std::sqrt((vp.w * vp.w + vp.h * vp.h) / 2) / 2);
      // The focal point defaults to the centre, so cx and cy have to be read first.
      g.fx = coord("fx", 0, g.cx);
      g.fy = coord("fy", 1, g.cy);
      g.fr = coord("fr", 2, 0);
      // Also catches NaN. False makes resolve_paint drop the paint.
      if (!(g.r > 0)) return false;
    } else {
      // Without coordinates the gradient runs from left to right across the whole box or viewport
      // width.
      g.x1 = coord("x1", 0, 0), g.y1 = coord("y1", 1, 0), g.x2 = coord("x2", 0, full_x), g.y2 = coord("y2", 1, 0);
    }
    (void)full_y, (void)half;
    // Stops come from the first gradient of the chain that has any.
    for (uint32_t i : chain) {
      const SvgNode& n = doc_.nodes[i];
      bool any = false;
      double last = 0;
      for (uint32_t child : n.children) {
        const SvgNode& stop = doc_.nodes[child];
        if (stop.kind != NodeKind::Element || stop.local != "stop") continue;
        // Set before the values are read, so a single `stop` element ends the search through the
        // chain even if its contents are unreadable.
        any = true;
        Computed st = compute(child, Computed{}, vp);
        // Computed has no fields for stop colour and opacity, so they are taken straight from the
        // cascade and do not inherit.
        const Specified s = specified(child);
        GradientStop gs;
        if (const std::string* off = doc_.attribute(stop, "offset"))
          if (auto l = parse_whole_length(*off))
            gs.offset = l->unit == LengthUnit::Percent ? l->number / 100 : l->number;
        // Needed before the clamp, which would let NaN through. An infinite offset becomes 0 too,
        // not 1.
        if (!std::isfinite(gs.offset)) gs.offset = 0;
        // Keeps offsets within 0 to 1 and never falling: 0.6 followed by 0.3 gives 0.6 twice.
        gs.offset = std::max(last, std::clamp(gs.offset, 0.0, 1.0));
        last = gs.offset;
        // Opaque black stays when the colour is absent or unreadable.
        Rgba color{0, 0, 0, 255};
        if (s.rank[kStopColor])
          if (auto c = parse_svg_color(s.value[kStopColor])) color = *c;
        const double stop_opacity = s.rank[kStopOpacity] ? parse_opacity(s.value[kStopOpacity], 1) : 1;
        gs.r = color.r / 255.0, gs.g = color.g / 255.0, gs.b = color.b / 255.0;
        gs.a = color.a / 255.0 * stop_opacity * opacity;
        (void)st;
        g.stops.push_back(gs);
      }
      if (any) break;
    }
    return true;
  }

  // ---- shapes ----

  static void add_ellipse(std::vector<PathOp>& ops, double cx, double cy, double rx, double ry) {
    // The handle length that makes a cubic follow a quarter circle closely, 4/3 * (sqrt(2) - 1).
    // The four quarters start at the rightmost point and go through (cx, cy + ry) first.
    constexpr double k = 0.5522847498307936;
    ops.push_back({PathOp::Move, {cx + rx, cy}});
    ops.push_back({PathOp::Cubic, {cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry}});
    ops.push_back({PathOp::Cubic, {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy}});
    ops.push_back({PathOp::Cubic, {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry}});
    ops.push_back({PathOp::Cubic, {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy}});
    ops.push_back({PathOp::Close, {}});
  }

  static void arc_to_cubics(std::vector<PathOp>& ops, double x0, double y0, double rx, double ry, double angle,
                            bool large, bool sweep, double x, double y) {
    // With both ends in the same place the ellipse is not determined, so nothing is drawn.
    if (x0 == x && y0 == y) return;
    rx = std::fabs(rx), ry = std::fabs(ry);
    // A radius of zero turns the arc into a straight line; the radii are divisors further down.
    if (rx == 0 || ry == 0) {
      ops.push_back({PathOp::Line, {x, y}});
      return;
    }
    // Half the chord is turned into the ellipse's own axes, where the centre can be found without
    // the rotation.
    const double phi = angle * M_PI / 180, cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    // Above 1 the radii are too small to reach both ends, and scaling by the root makes them just
    // fit. Ends 10 apart with radius 2 give 25 / 4 = 6.25, so the radius becomes 5.
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After that scaling the numerator should be 0 and rounding can push it below; the maximum
    // keeps the square root from giving NaN.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two centres fit the same ends and radii; the sign chooses the one that the two flags ask
    // for.
    if (large == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = cp * cxp - sp * cyp + (x0 + x) / 2, cy = sp * cxp + cp * cyp + (y0 + y) / 2;
    auto ang = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double t1 = ang(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    // The angle comes out between minus and plus pi, so a full turn is added or taken away where
    // its direction disagrees with `sweep`.
    double dt = ang((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    if (!sweep && dt > 0) dt -= 2 * M_PI;
    if (sweep && dt < 0) dt += 2 * M_PI;
    // Pieces of at most a quarter turn keep the cubics accurate. A half turn gives 2 pieces with k
    // = 4/3 * tan(pi / 8), about 0.5523. The small subtraction stops rounding from adding a piece
    // to an exact multiple of a quarter.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (M_PI / 2) - 1e-9)));
    const double step = dt / segments, k = 4.0 / 3.0 * std::tan(step / 4);
    double t = t1;
    for (int i = 0; i < segments; ++i) {
      const double c1 = std::cos(t), s1 = std::sin(t), c2 = std::cos(t + step), s2 = std::sin(t + step);
      // Takes a point on the unit circle to the ellipse: scale by the radii, rotate, then move to
      // the centre.
      auto map = [&](double ex, double ey, double& ox, double& oy) {
        ox = cp * rx * ex - sp * ry * ey + cx;
        oy = sp * rx * ex + cp * ry * ey + cy;
      };
      PathOp op{PathOp::Cubic, {}};
      map(c1 - k * s1, s1 + k * c1, op.p[0], op.p[1]);
      map(c2 + k * s2, s2 - k * c2, op.p[2], op.p[3]);
      map(c2, s2, op.p[4], op.p[5]);
      // The last piece ends on the given point exactly, so rounding leaves no gap before the next
      // command.
      if (i == segments - 1) op.p[4] = x, op.p[5] = y;
      ops.push_back(op);
      t += step;
    }
  }

  // Rewrites path data as absolute moves, lines, cubics and closes. (cx, cy) is the current point,
  // (sx, sy) the start of the subpath, and (lcx, lcy) the last control point, which counts only
  // when `last` is a curve of the same family.
  static std::vector<PathOp> path_ops(std::string_view d) {
    std::vector<PathOp> ops;
    PathReader reader(d);
    double cx = 0, cy = 0, sx = 0, sy = 0, lcx = 0, lcy = 0;
    char last = 0;
    while (auto s = reader.next()) {
      const double ox = s->relative ? cx : 0, oy = s->relative ? cy : 0;
      const double* v = s->v;
      switch (s->command) {
        case 'M': cx = sx = v[0] + ox, cy = sy = v[1] + oy; ops.push_back({PathOp::Move, {cx, cy}}); break;
        case 'L': cx = v[0] + ox, cy = v[1] + oy; ops.push_back({PathOp::Line, {cx, cy}}); break;
        case 'H': cx = v[0] + ox; ops.push_back({PathOp::Line, {cx, cy}}); break;
        case 'V': cy = v[0] + oy; ops.push_back({PathOp::Line, {cx, cy}}); break;
        case 'C':
        case 'S': {
          // k is where the second control point starts in v: 2 for C, which lists its first
          // control point, and 0 for S, which leaves it out.
          double x1, y1, k = 0;
          // S mirrors the previous control point through the current point: at (10, 0) after a
          // control point of (8, 3) it gets (12, -3). After something other than C or S it uses
          // the current point itself.
          if (s->command == 'C') x1 = v[0] + ox, y1 = v[1] + oy, k = 2;
          else if (last == 'C' || last == 'S') x1 = 2 * cx - lcx, y1 = 2 * cy - lcy;
          else x1 = cx, y1 = cy;
          const int i = static_cast<int>(k);
          const double x2 = v[i] + ox, y2 = v[i + 1] + oy, x = v[i + 2] + ox, y = v[i + 3] + oy;
          ops.push_back({PathOp::Cubic, {x1, y1, x2, y2, x, y}});
          lcx = x2, lcy = y2, cx = x, cy = y;
          break;
        }
        case 'Q':
        case 'T': {
          double qx, qy;
          int i = 0;
          if (s->command == 'Q') qx = v[0] + ox, qy = v[1] + oy, i = 2;
          else if (last == 'Q' || last == 'T') qx = 2 * cx - lcx, qy = 2 * cy - lcy;
          else qx = cx, qy = cy;
          const double x = v[i] + ox, y = v[i + 1] + oy;
          // A quadratic curve is exactly a cubic whose control points lie two thirds of the way
          // from each end to the quadratic one. From 0 to 6 with control 3 they are 2 and 4.
          ops.push_back({PathOp::Cubic, {cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x + 2.0 / 3 * (qx - x),
                                         y + 2.0 / 3 * (qy - y), x, y}});
          // Keeps the quadratic control point, not the cubic ones, because a following T mirrors
          // that.
          lcx = qx, lcy = qy, cx = x, cy = y;
          break;
        }
        case 'A': {
          const double x = v[5] + ox, y = v[6] + oy;
          arc_to_cubics(ops, cx, cy, v[0], v[1], v[2], v[3] != 0, v[4] != 0, x, y);
          cx = x, cy = y;
          break;
        }
        // Goes back to the start of the subpath, so relative coordinates after a close count from
        // there.
        case 'Z': ops.push_back({PathOp::Close, {}}); cx = sx, cy = sy; break;
      }
      // Recorded for every command, so a line between two curves stops the second from mirroring
      // the first.
      last = s->command;
    }
    return ops;
  }

  // Gives the outline in the element's own coordinates. nullopt means there is nothing to draw,
  // which add_shape accepts without an error; elements that are not shapes end up there too.
  std::optional<std::vector<PathOp>> shape_ops(const SvgNode& n, const Computed& st, const Viewport& vp) const {
    std::vector<PathOp> ops;
    const std::string_view name = n.local;
    if (name == "path") {
      const std::string* d = doc_.attribute(n, "d");
      if (!d) return std::nullopt;
      ops = path_ops(*d);
    } else if (name == "rect") {
      const double x = attr_length(n, "x", 0, vp, st, 0), y = attr_length(n, "y", 1, vp, st, 0);
      const double w = attr_length(n, "width", 0, vp, st, 0), h = attr_length(n, "height", 1, vp, st, 0);
      // The negated form turns away NaN as well as zero and negative sizes.
      if (!(w > 0) || !(h > 0)) return std::nullopt;
      // -1 marks a radius that is missing or unreadable, and it then takes the other one before
      // either is limited. A 100 by 40 rectangle with only rx = 30 ends with rx 30 and ry 20.
      double rx = attr_length(n, "rx", 0, vp, st, -1), ry = attr_length(n, "ry", 1, vp, st, -1);
      if (rx < 0 && ry < 0) rx = ry = 0;
      else if (rx < 0) rx = ry;
      else if (ry < 0) ry = rx;
      rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
      if (rx > 0 && ry > 0) {
        constexpr double k = 0.5522847498307936;
        ops.push_back({PathOp::Move, {x + rx, y}});
        ops.push_back({PathOp::Line, {x + w - rx, y}});
        ops.push_back({PathOp::Cubic, {x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry}});
        ops.push_back({PathOp::Line, {x + w, y + h - ry}});
        ops.push_back({PathOp::Cubic, {x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h}});
        ops.push_back({PathOp::Line, {x + rx, y + h}});
        ops.push_back({PathOp::Cubic, {x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry}});
        ops.push_back({PathOp::Line, {x, y + ry}});
        ops.push_back({PathOp::Cubic, {x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y}});
        ops.push_back({PathOp::Close, {}});
      } else {
        ops.push_back({PathOp::Move, {x, y}});
        ops.push_back({PathOp::Line, {x + w, y}});
        ops.push_back({PathOp::Line, {x + w, y + h}});
        ops.push_back({PathOp::Line, {x, y + h}});
        ops.push_back({PathOp::Close, {}});
      }
    } else if (name == "circle" || name == "ellipse") {
      const double cx = attr_length(n, "cx", 0, vp, st, 0), cy = attr_length(n, "cy", 1, vp, st, 0);
      double rx, ry;
      if (name == "circle") rx = ry = attr_length(n, "r", 2, vp, st, 0);
      else {
        rx = attr_length(n, "rx", 0, vp, st, -1), ry = attr_length(n, "ry", 1, vp, st, -1);
        // One missing radius borrows the other; if both are missing they stay at -1 and the check
        // below leaves the ellipse out.
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
      }
      if (!(rx > 0) || !(ry > 0)) return std::nullopt;
      add_ellipse(ops, cx, cy, rx, ry);
    } else if (name == "line") {
      ops.push_back({PathOp::Move, {attr_length(n, "x1", 0, vp, st, 0), attr_length(n, "y1", 1, vp, st, 0)}});
      ops.push_back({PathOp::Line, {attr_length(n, "x2", 0, vp, st, 0), attr_length(n, "y2", 1, vp, st, 0)}});
    } else if (name == "polyline" || name == "polygon") {
      const std::string* pts = doc_.attribute(n, "points");
      if (!pts) return std::nullopt;
      PointsReader reader(*pts);
      while (auto p = reader.next()) ops.push_back({ops.empty() ? PathOp::Move : PathOp::Line, {(*p)[0], (*p)[1]}});
      // A single point makes no line, so the shape is left out.
      if (ops.size() < 2) return std::nullopt;
      if (name == "polygon") ops.push_back({PathOp::Close, {}});
    } else {
      return std::nullopt;
    }
    // Path data that does not open with a move is dropped whole.
    if (ops.empty() || ops[0].kind != PathOp::Move) return std::nullopt;
    return ops;
  }

  // Boxes the transformed end points and control points. A cubic lies within the hull of its
  // points, so the curve is covered, though the box can be larger than the curve.
  static Box ops_box(const std::vector<PathOp>& ops, const Matrix& m) {
    Box b;
    for (const auto& op : ops) {
      const int points = op.kind == PathOp::Cubic ? 3 : op.kind == PathOp::Close ? 0 : 1;
      for (int i = 0; i < points; ++i) {
        const double x = op.p[2 * i], y = op.p[2 * i + 1];
        b.add(m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f);
      }
    }
    return b;
  }

  SvgRejection add_shape(uint32_t index, uint32_t group, const Computed& st, const Matrix& m, const Viewport& vp) {
    const SvgNode& n = doc_.nodes[index];
    auto ops = shape_ops(n, st, vp);
    if (!ops) return kAccepted;
    PathNode path;
    path.visible = st.visible;
    path.anti_alias = st.anti_alias;
    path.stroke_first = st.stroke_first;
    path.ops = std::move(*ops);
    path.transform = m;
    // Must come before the paints are resolved, because load_gradient reads it.
    viewport_ = vp;
    // A line encloses no area, so its fill is not even resolved.
    if (n.local != "line") {
      if (auto paint = resolve_paint(st.fill, st, st.fill_opacity)) path.fill = FillStyle{*paint, 1, st.fill_even_odd};
    }
    if (st.stroke_width > 0)
      if (auto paint = resolve_paint(st.stroke, st, st.stroke_opacity)) {
        StrokeStyle s;
        s.paint = *paint;
        s.width = st.stroke_width;
        s.join = st.join, s.cap = st.cap, s.miter_limit = st.miter, s.dash_offset = st.dash_offset;
        // Items may be separated by spaces, a comma or both, and reading ends at the first one
        // that is not a length.
        ValueReader reader(st.dasharray);
        double sum = 0;
        bool ok = true;
        while (!reader.at_end()) {
          auto l = reader.length();
          if (!l) break;
          double value = l->unit == LengthUnit::Percent ? l->number * std::sqrt((vp.w * vp.w + vp.h * vp.h) / 2) / 100
                         : l->unit == LengthUnit::Em   ? l->number * st.font_size
                         : l->unit == LengthUnit::Ex   ? l->number * st.font_size / 2
                                                       : l->number * *unit_factor(l->unit);
          // One negative or non-finite entry spoils the whole list.
          if (!(value >= 0) || !std::isfinite(value)) ok = false;
          s.dashes.push_back(value);
          sum += value;
          reader.skip_spaces();
          if (reader.consume(',')) reader.skip_spaces();
        }
        // With no dashes the stroke is solid. A total of zero is dropped as well, since such a
        // pattern would never advance along the path.
        if (!ok || !(sum > 0)) s.dashes.clear();
        else if (s.dashes.size() % 2) s.dashes.insert(s.dashes.end(), s.dashes.begin(), s.dashes.end());
        path.stroke = std::move(s);
      }
    if (!path.fill && !path.stroke) return kAccepted;
    path.box = ops_box(path.ops, m);
    path.stroke_box = path.box;
    if (path.stroke) {
      // The stroke is widened in absolute coordinates, so its width is scaled by the longer of the
      // two transformed unit axes. Width 4 at scale 2 with miter limit 4 reaches 4 / 2 * 2 * 4 =
      // 16 beyond the path.
      const double scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
      double reach = path.stroke->width / 2 * scale;
      if (path.stroke->join == LineJoin::Miter) reach *= std::max(path.stroke->miter_limit, 1.0);
      if (path.stroke->cap == LineCap::Square) reach *= std::sqrt(2.0);
      // An empty box stays as it is, because its coordinates are not an extent to widen.
      if (!path.box.empty) {
        path.stroke_box.x0 -= reach, path.stroke_box.y0 -= reach;
        path.stroke_box.x1 += reach, path.stroke_box.y1 += reach;
      }
    }
    // The reference takes the current size as index, so the push must follow at once. Appending
    // keeps the children in document order.
    tree_.groups[group].children.push_back({false, static_cast<uint32_t>(tree_.paths.size())});
    tree_.paths.push_back(std::move(path));
    return kAccepted;
  }

  // A group for an element when it needs one of its own (a layer, a clip,
  // a viewport clip); otherwise its children go into `parent`.
  uint32_t open_group(uint32_t parent, const Computed& st, const Matrix& m) {
    // Returns an index and not a reference, because building the children makes tree_.groups grow,
    // and that can move its elements.
    GroupNode g;
    g.opacity = st.opacity, g.isolate = st.isolate, g.blend = st.blend, g.transform = m;
    const uint32_t index = static_cast<uint32_t>(tree_.groups.size());
    tree_.groups.push_back(std::move(g));
    tree_.groups[parent].children.push_back({true, index});
    return index;
  }

  // Call this only after the group's content is built: bounding box units need the box of what the
  // group paints. The clip shapes go into a group of their own that is nobody's child, so
  // finish_boxes does not count them in a layer box.
  SvgRejection attach_clip(uint32_t group, const Computed& st, const Matrix& m, const Viewport& vp, int depth) {
    if (st.clip_path.empty() || st.clip_path == "none") return kAccepted;
    auto id = url_id(st.clip_path);
    if (!id) return kAccepted;
    uint32_t index;
    const SvgNode* clip = element_by_id(*id, &index);
    if (!clip || clip->local != "clipPath") return kAccepted;  // a missing clip path clips nothing
    // The clip's style starts from the defaults, not from the element that refers to it.
    Computed cs = compute(index, Computed{}, vp);
    ClipPathNode node;
    node.bbox_units = false;
    if (const std::string* u = doc_.attribute(*clip, "clipPathUnits")) node.bbox_units = *u == "objectBoundingBox";
    node.has_own_clip = !cs.clip_path.empty() && cs.clip_path != "none";
    node.transform = cs.css_transform.value_or(Matrix{});
    Matrix base = m;
    if (node.bbox_units) {
      // The boxes are otherwise filled only after the whole walk, so this group's are worked out
      // now. The later pass computes them afresh.
      finish_boxes(group);
      const Box& b = tree_.groups[group].layer_box;
      if (b.empty) return kAccepted;
      // The box is absolute; the clip content is placed there directly.
      base = Matrix{b.width(), 0, 0, b.height(), b.x0, b.y0};
    }
    base = base.then(node.transform);
    const uint32_t root = static_cast<uint32_t>(tree_.groups.size());
    tree_.groups.emplace_back();
    tree_.groups[root].transform = base;
    node.root_group = root;
    for (uint32_t child : clip->children) {
      const SvgNode& c = doc_.nodes[child];
      if (c.kind != NodeKind::Element) continue;
      Computed ch = compute(child, cs, vp);
      if (!ch.display) continue;
      // Only the area of the shapes matters for clipping: they get an opaque fill and no stroke,
      // and the clip rule takes the place of the fill rule.
      ch.fill = "#000000", ch.fill_opacity = 1, ch.stroke = "none", ch.fill_even_odd = ch.clip_even_odd;
      const Matrix cm = base.then(own_transform(c, ch));
      // Passes `base` and not `cm`, because build_element applies the element's own transform
      // itself. Other children go to add_shape, which adds nothing for those that are not shapes.
      if (c.local == "use") {
        if (auto code = build_element(child, root, ch, base, vp, depth + 1); !passed(code)) return code;
      } else if (auto code = add_shape(child, root, ch, cm, vp); !passed(code)) {
        return code;
      }
    }
    // The index is taken this late because a `use` inside the clip may have stored clips of its
    // own in the meantime.
    tree_.groups[group].clip = static_cast<uint32_t>(tree_.clips.size());
    tree_.clips.push_back(node);
    return kAccepted;
  }

  // Each child's style is computed from `st` before it is built. The first rejection ends the walk
  // and is passed up unchanged.
  SvgRejection build_children(uint32_t index, uint32_t group, const Computed& st, const Matrix& m, const Viewport& vp,
                              int depth) {
    for (uint32_t child : doc_.nodes[index].children) {
      if (doc_.nodes[child].kind != NodeKind::Element) continue;
      const Computed cs = compute(child, st, vp);
      if (auto code = build_element(child, group, cs, m, vp, depth + 1); !passed(code)) return code;
    }
    return kAccepted;
  }

  // `st` is the element's computed style, `m` the parent's absolute transform.
  SvgRejection build_element(uint32_t index, uint32_t parent, const Computed& st, const Matrix& m, const Viewport& vp,
                             int depth) {
    if (depth > kMaxNesting) return SvgRejection::Malformed;
    const SvgNode& n = doc_.nodes[index];
    const std::string_view name = n.local;
    // Leaving here drops the whole subtree, so a child cannot make itself visible again.
    if (!st.display) return kAccepted;
    // These draw nothing where they stand. A `symbol` placed by `use` goes straight to
    // build_viewport and so never meets this test.
    if (name == "defs" || name == "clipPath" || name == "linearGradient" || name == "radialGradient" ||
        name == "stop" || name == "symbol" || name == "style" || name == "title" || name == "desc")
      return kAccepted;
    Matrix own = m.then(own_transform(n, st));
    const bool layered = st.opacity != 1 || st.isolate || st.blend != BlendMode::Normal ||
                         (!st.clip_path.empty() && st.clip_path != "none");
    if (name == "g" || name == "a") {
      const uint32_t g = open_group(parent, st, own);
      if (auto code = build_children(index, g, st, own, vp, depth); !passed(code)) return code;
      // Comes after the children because the clip may be sized by the box of what they paint.
      return attach_clip(g, st, own, vp, depth);
    }
    if (name == "svg") return build_viewport(index, index, parent, st, own, vp, depth, nullptr);
    if (name == "use") {
      const std::string* href = doc_.attribute(n, "href");
      if (!href || href->size() < 2) return kAccepted;
      uint32_t target;
      const SvgNode* t = element_by_id(std::string_view(*href).substr(1), &target);
      if (!t) return kAccepted;
      const double x = attr_length(n, "x", 0, vp, st, 0), y = attr_length(n, "y", 1, vp, st, 0);
      // x and y of the `use` act as a further shift inside its own transform.
      const Matrix placed = own.then(Matrix{1, 0, 0, 1, x, y});
      // This group carries the opacity, blending and clip of the `use`, while the target applies
      // its own on top.
      const uint32_t g = open_group(parent, st, placed);
      if (t->local == "symbol" || t->local == "svg") {
        // The target inherits from the `use`, not from its parent in the document.
        Computed ts = compute(target, st, vp);
        if (auto code = build_viewport(target, index, g, ts, placed, vp, depth + 1, &n); !passed(code)) return code;
      } else {
        Computed ts = compute(target, st, vp);
        if (auto code = build_element(target, g, ts, placed, vp, depth + 1); !passed(code)) return code;
      }
      return attach_clip(g, st, own, vp, depth);
    }
    if (layered) {
      // A shape with an effect gets a group to carry it.
      const uint32_t g = open_group(parent, st, own);
      Computed inner = st;
      // The group has taken over these effects, so the shape's copy is set back to neutral and
      // they do not count twice.
      inner.opacity = 1, inner.isolate = false, inner.blend = BlendMode::Normal, inner.clip_path = {};
      if (auto code = add_shape(index, g, inner, own, vp); !passed(code)) return code;
      return attach_clip(g, st, own, vp, depth);
    }
    return add_shape(index, parent, st, own, vp);
  }

  // A nested `svg`, or a `symbol` or `svg` placed by `use` (whose width and
  // height then take precedence).
  SvgRejection build_viewport(uint32_t index, uint32_t sizing, uint32_t parent, const Computed& st, const Matrix& m,
                              const Viewport& vp, int depth, const SvgNode* use) {
    const SvgNode& n = doc_.nodes[index];
    const bool symbol = n.local == "symbol";
    double x = symbol ? 0 : attr_length(n, "x", 0, vp, st, 0), y = symbol ? 0 : attr_length(n, "y", 1, vp, st, 0);
    // Without a size the element fills the surrounding viewport.
    double w = attr_length(n, "width", 0, vp, st, vp.w), h = attr_length(n, "height", 1, vp, st, vp.h);
    if (symbol) w = vp.w, h = vp.h;
    if (use) {
      // Sizes on the `use` win over the target's, and an unreadable one leaves the size found so
      // far.
      if (doc_.attribute(*use, "width")) w = attr_length(*use, "width", 0, vp, st, w);
      if (doc_.attribute(*use, "height")) h = attr_length(*use, "height", 1, vp, st, h);
    }
    // A viewport without area draws nothing, which is not an error.
    if (!(w > 0) || !(h > 0)) return kAccepted;
    Matrix inner = m.then(Matrix{1, 0, 0, 1, x, y});
    Viewport inner_vp{w, h};
    if (const std::string* v = doc_.attribute(n, "viewBox"))
      if (auto vb = parse_view_box(*v)) {
        // With x = 10, y = 0, a 100 by 100 size and view box "0 0 50 50" the scale is 2, so the
        // inner point (5, 5) lands 20 across and 10 down in the outer coordinates. A width of 50%
        // inside then means 25.
        inner = inner.then(view_box_transform(*vb, aspect_of(n), w, h));
        inner_vp = {(*vb)[2], (*vb)[3]};
      }
    const uint32_t g = open_group(parent, st, m);
    // The rectangle is the absolute box around the four transformed corners, so under a rotation
    // it is larger than the viewport: 10 by 10 turned by 45 degrees gives about 14.14 each way. It
    // uses `m` and not `inner`, as the corners are in outer units.
    if (!st.overflow_visible) {
      Box clip;
      for (auto [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}})
        clip.add(m.a * cx + m.c * cy + m.e, m.b * cx + m.d * cy + m.f);
      tree_.groups[g].clip_rect = clip;
    }
    if (auto code = build_children(index, g, st, inner, inner_vp, depth); !passed(code)) return code;
    (void)sizing;
    return attach_clip(g, st, m, vp, depth);
  }

  // Layer boxes: the union of what the children paint, bottom up.
  void finish_boxes(uint32_t root) {
    // Walks with its own stack instead of recursion. Each entry holds a group and the next child
    // to visit, and a group is computed once all its child groups are done.
    std::vector<std::pair<uint32_t, size_t>> stack{{root, 0}};
    while (!stack.empty()) {
      // Both names refer into the stack, so they must not be used after a push or pop; that is why
      // the child reference is copied and the push is followed by `continue`.
      auto& [g, next] = stack.back();
      if (next < tree_.groups[g].children.size()) {
        const NodeRef ref = tree_.groups[g].children[next++];
        if (ref.is_group) stack.push_back({ref.index, 0});
        continue;
      }
      GroupNode& group = tree_.groups[g];
      Box box;
      for (const NodeRef& ref : group.children)
        box.add(ref.is_group ? tree_.groups[ref.index].layer_box : tree_.paths[ref.index].stroke_box);
      if (group.clip_rect && !box.empty) {
        box.x0 = std::max(box.x0, group.clip_rect->x0), box.y0 = std::max(box.y0, group.clip_rect->y0);
        box.x1 = std::min(box.x1, group.clip_rect->x1), box.y1 = std::min(box.y1, group.clip_rect->y1);
        // No overlap leaves the edges crossed: a box from 0 to 10 cut to 20 to 30 has x0 = 20 and
        // x1 = 10. It becomes empty and adds nothing to the parent.
        if (box.x1 < box.x0 || box.y1 < box.y0) box = Box{};
      }
      group.layer_box = box;
      stack.pop_back();
    }
  }

  // Held by reference, and the style views point into its text, so the document must outlive the
  // builder.
  const SvgDocument& doc_;
  const StyleSheetSet* sheets_ = nullptr;
  std::unordered_map<std::string, uint32_t> ids_;
  SvgTree tree_;
  // The viewport of the shape whose paints are being resolved, handed from add_shape to
  // load_gradient.
  Viewport viewport_;
};

}  // namespace

// A fresh builder for each call, so no ids or styles carry over from one document to the next.
LoadedTree build_svg_tree(const SvgDocument& document) { return TreeBuilder(document).run(); }

}  // namespace vmq::svg

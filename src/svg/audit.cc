/*
 * Judges a parsed SVG document before it is drawn: it either passes or gets the SvgRejection code
 * of the first check that fails. A first pass in node order turns the elements it keeps into
 * Records, checks their attributes and measures their paths, styles and strokes, while collecting
 * ids. The analysis has to wait for that pass, because a reference may point forward to an element
 * not yet seen. It charges style sheets, dashes and strokes, turns ids into record indices and
 * follows the links. A final depth-first walk from the first record adds up what the document
 * costs once shared content is repeated.
 */
#include "svg/audit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "svg/metrics.h"
#include "svg/references.h"
#include "svg/style.h"
#include "svg/values.h"

namespace vmq::svg {

namespace {

enum class RefKind : uint8_t { Use = 0, ClipPath = 1, Fill = 2, Stroke = 3, GradientLink = 4 };
enum class RecordClass : uint8_t { Shape, Container, Use, Other };

// What one paint of an element costs. The stops and chain are the largest among the gradients its
// ids led to, so duplicate ids count at their worst; set means that the element's own attribute
// holds something other than inherit.
struct PaintBlock {
  uint64_t stops = 0;
  uint64_t chain = 0;
  bool set = false;
  bool bbox_gradient = false;
};

// One kept element. The parent and children index into records_, whereas element indexes into the
// document's nodes.
struct Record {
  bool has_parent = false;
  uint32_t parent = 0;
  std::vector<uint32_t> children;
  std::vector<std::pair<RefKind, std::string_view>> references;
  StrokeUsage stroke_usage;
  bool stroke_flag = false;
  bool transform_flag = false;
  PaintBlock fill, stroke;
  uint32_t element = 0;
  uint64_t weight = 0;
  uint64_t style_work = 0;
  ShapeMetrics metrics;
  uint64_t declaration_count = 0;
  uint64_t declaration_bytes = 0;
  uint64_t inherited_style_cost = 0;
  uint64_t longest_dash = 0;
  uint64_t stroke_cost = 0;
  bool metadata = false;
  RecordClass cls = RecordClass::Other;
  // Filled by the reference stage.
  std::vector<uint32_t> a;  // children, use targets, clip targets, gradient-link targets
  // These split a into ranges: with two children, one use target and one clip target, end_use is
  // 3, end_clip is 4, and gradient links start at index 4.
  size_t end_use = 0, end_clip = 0;
  std::vector<uint32_t> b;  // fill targets, then stroke targets
  size_t end_fill = 0;
  uint64_t use_nodes = 0;
  uint64_t chain_depth = 1;
  uint64_t own_stops = 0;
  uint64_t effective_stops = 0;
  bool bbox_gradient = false;
};

// Sums over a record's expanded subtree. Here e counts elements, d is the depth, l and m count the
// shapes and use elements that may still take their fill or stroke from above, and p gathers the
// cost of styles and paints.
struct Totals {
  uint64_t l = 0, m = 0, e = 0, weight = 0, style = 0, stroke = 0, p = 0, d = 0, u = 0, w = 0, v = 0, g = 0;
};

constexpr std::string_view kAllowed[] = {"a",      "g",       "svg",      "use",      "defs",     "desc",
                                         "line",   "path",    "rect",     "stop",     "text",     "image",
                                         "style",  "title",   "tspan",    "circle",   "symbol",   "ellipse",
                                         "polygon", "clipPath", "metadata", "polyline", "linearGradient",
                                         "radialGradient"};

bool is_gradient(std::string_view name) { return name == "linearGradient" || name == "radialGradient"; }

// Decides how paint counts flow upward in check_expanded_document: a shape counts itself, a
// container or use passes on what is below it, and Other, such as defs or clipPath, passes on
// nothing.
RecordClass class_of(std::string_view name) {
  for (auto s : {"rect", "line", "path", "circle", "ellipse", "polygon", "polyline"})
    if (name == s) return RecordClass::Shape;
  for (auto s : {"a", "g", "svg", "symbol"})
    if (name == s) return RecordClass::Container;
  if (name == "use") return RecordClass::Use;
  return RecordClass::Other;
}

// Converts without undefined behaviour: NaN, zero and negatives become 0, and since the bound
// rounds to 2^64 as a double, whatever reaches it becomes UINT64_MAX.
uint64_t to_u64(double x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(x);
}

// Good for one run, because records_, ids_ and the running counters are not cleared at the start.
class Auditor {
 public:
  explicit Auditor(const SvgDocument& document) : doc_(document) {}

  SvgRejection run() {
    const SvgNode& root = doc_.root_element();
    if (root.has_ns && root.ns != kSvgNamespace) return SvgRejection::NotSvg;
    const size_t n = doc_.nodes.size();
    subtree_.assign(n, 1);
    // Going backwards adds a node's finished count to its parent, which requires parents to come
    // before their children in nodes. Text and skipped nodes count too.
    for (size_t i = n; i-- > 0;)
      if (doc_.nodes[i].parent != kNoNode) subtree_[doc_.nodes[i].parent] += subtree_[i];
    state_.assign(n, kUnset);
    for (uint32_t i = doc_.root; i < n; ++i) {
      if (doc_.nodes[i].kind != NodeKind::Element) continue;
      if (auto code = visit(i); !passed(code)) return code;
    }
    return analyse();
  }

 private:
  static constexpr int64_t kUnset = -2, kSkipped = -1;

  SvgRejection visit(uint32_t index) {
    const SvgNode& node = doc_.nodes[index];
    // Ids are registered before the skip tests, so that a reference to a skipped element is found
    // and rejected in resolve instead of passing as an unknown id.
    for (const auto& a : node.attributes)
      if (a.local == "id") ids_[a.value].push_back(index);
    Record r;
    if (node.parent != kNoNode) {
      const int64_t parent_state = state_[node.parent];
      // Skipping spreads downward: a child of a skipped element is skipped too, as is whatever
      // lies inside metadata, even if its name is not allowed.
      if (parent_state < 0 || records_[static_cast<size_t>(parent_state)].metadata) {
        state_[index] = kSkipped;
        return kAccepted;
      }
      r.has_parent = true;
      r.parent = static_cast<uint32_t>(parent_state);
    }
    // An element from a foreign namespace is dropped, not refused, so it has to be tested before
    // the allow list, which could reject its name.
    if (node.has_ns && node.ns != kSvgNamespace) {
      state_[index] = kSkipped;
      return kAccepted;
    }
    if (std::find(std::begin(kAllowed), std::end(kAllowed), node.local) == std::end(kAllowed))
      return SvgRejection::NotAllowed;
    if (records_.size() >= kMaxAuditRecords) return SvgRejection::TooComplex;
    r.cls = class_of(node.local);
    r.metadata = node.local == "metadata";
    r.element = index;
    r.declaration_count = node.attributes.size();
    for (const auto& a : node.attributes)
      if (!(a.local == "d" || a.local == "id" || a.local == "href" || a.local == "class" || a.local == "style" ||
            a.local == "points"))
        r.declaration_bytes = sat_add(r.declaration_bytes, a.value.size());
    r.weight = node.local.size();
    std::optional<std::string_view> plain_link, xlink_link;
    for (const auto& a : node.attributes) {
      // Name, value and four more: fill="red" adds 4 + 3 + 4 = 11.
      r.weight = sat_add(r.weight, sat_add(a.local.size(), a.value.size() + 4));
      const std::string_view name = a.local, value = a.value;
      if (!a.ns.empty()) {
        // An attribute placed in the SVG namespace by a prefix is refused. Of the xlink names only
        // href and title pass, of the xml names only space and lang; attributes from other
        // namespaces are ignored.
        if (a.ns == kSvgNamespace) return SvgRejection::NotAllowed;
        if (a.ns == kXlinkNamespace) {
          if (name == "href") {
            if (!xlink_link) xlink_link = value;
          } else if (name != "title") {
            return SvgRejection::NotAllowed;
          }
        } else if (a.ns == kXmlNamespace) {
          if (name != "space" && name != "lang") return SvgRejection::NotAllowed;
        }
        continue;
      }
      if (name == "href") {
        if (!plain_link) plain_link = value;
      } else if (name == "fill" || name == "stroke") {
        // Anything but inherit, including none, cuts the shapes below off from an ancestor's
        // paint; check_expanded_document uses this to stop counting them.
        const bool fill = name == "fill";
        (fill ? r.fill : r.stroke).set = value != "inherit";
        const FoundReference found = paint_reference(value);
        if (!passed(found.code)) return found.code;
        if (found.id) r.references.push_back({fill ? RefKind::Fill : RefKind::Stroke, *found.id});
        // Surrounding white space is trimmed so that a padded none does not count as a stroke;
        // inherit does count.
        if (!fill) {
          size_t b = 0, e = value.size();
          while (b < e && pptx_space(value[b])) ++b;
          while (e > b && pptx_space(value[e - 1])) --e;
          if (value.substr(b, e - b) != "none") r.stroke_flag = true;
        }
      } else if (name == "filter") {
        if (value != "none") return SvgRejection::Unsupported;
      } else if (name == "clip-path") {
        if (value == "inherit") return SvgRejection::Unsupported;
        const FoundReference found = func_iri_reference(value);
        if (!passed(found.code)) return found.code;
        if (found.id) r.references.push_back({RefKind::ClipPath, *found.id});
      } else if (name == "mask" || name == "marker-start" || name == "marker-mid" || name == "marker-end") {
        if (auto found = func_iri_reference(value); !passed(found.code)) return found.code;
      } else if (name == "transform") {
        if (auto m = parse_svg_transform(value); m && (m->b != 0 || m->c != 0)) r.transform_flag = true;
      } else if (name == "stroke-width") {
        const auto width = parse_stroke_width(value);
        if (!passed(width.code)) return width.code;
        if (width.value > r.stroke_usage.widest_stroke) r.stroke_usage.widest_stroke = width.value;
      } else if (name == "stroke-dasharray") {
        const auto dash = check_dash_array(value);
        if (!passed(dash.code)) return dash.code;
        r.longest_dash = std::max(r.longest_dash, dash.value);
      } else if (name == "style") {
        if (auto code = audit_style(r, node, value); !passed(code)) return code;
      }
    }
    // The unprefixed href wins over xlink:href, and the link is read after the loop so that
    // attribute order does not matter.
    if (node.local == "use" || is_gradient(node.local)) {
      const std::optional<std::string_view> link = plain_link ? plain_link : xlink_link;
      if (link) {
        const FoundReference found = parse_href_fragment(*link);
        if (!passed(found.code)) return found.code;
        if (found.id) r.references.push_back({node.local == "use" ? RefKind::Use : RefKind::GradientLink, *found.id});
      }
    }
    for (uint32_t child : node.children)
      if (doc_.nodes[child].kind == NodeKind::Text) r.weight = sat_add(r.weight, doc_.nodes[child].text.size());
    Measured<ShapeMetrics> measured;
    if (node.local == "path") {
      for (const auto& a : node.attributes) {
        if (a.local != "d" || !is_plain_or_svg(a)) continue;
        const auto one = measure_path_data(a.value);
        if (!passed(one.code)) return one.code;
        auto& m = measured.value;
        m.segments += one.value.segments, m.subpaths += one.value.subpaths, m.curves += one.value.curves;
        m.outline_length += one.value.outline_length, m.arc_pieces += one.value.arc_pieces;
        m.extent = std::max(m.extent, one.value.extent);
      }
    } else {
      measured = measure_basic_shape(node);
      if (!passed(measured.code)) return measured.code;
    }
    r.metrics = measured.value;
    const uint64_t pieces = to_u64(r.metrics.arc_pieces);
    // An arc piece is charged as eight, so with nothing from path_text_bytes 8,192 pieces still
    // fit and 8,193 do not.
    if (sat_add(sat_mul(pieces, 8), path_text_bytes(node)) > 65'536) return SvgRejection::TooComplex;
    r.weight = sat_add(r.weight, sat_mul(pieces, 8));
    r.weight = sat_add(r.weight, node.children.size());
    const uint32_t record_index = static_cast<uint32_t>(records_.size());
    if (r.has_parent) records_[r.parent].children.push_back(record_index);
    records_.push_back(std::move(r));
    state_[index] = record_index;
    return kAccepted;
  }

  static bool pptx_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

  // Charges the text of a style attribute before scanning it, so that the running total over the
  // document stops an oversized one early.
  SvgRejection audit_style(Record& r, const SvgNode& node, std::string_view value) {
    const uint64_t n = value.size();
    // Quadratic in the length: 100 characters give 2,500, or 5,000 in the document total when the
    // text contains stroke-.
    const uint64_t q = sat_mul(n, n) / 4;
    document_style_cost_ = sat_add(document_style_cost_, contains_nocase(value, "stroke-") ? sat_mul(q, 2) : q);
    if (document_style_cost_ > kMaxStyleCost) return SvgRejection::TooComplex;
    r.declaration_count = sat_add(r.declaration_count, static_cast<uint64_t>(std::count(value.begin(), value.end(), ':')));
    r.declaration_bytes = sat_add(r.declaration_bytes, n);
    r.style_work = sat_add(r.style_work, sat_add(q, sat_mul(n, node.attributes.size() + 32)));
    if (auto code = reject_unsupported_style_text(value); !passed(code)) return code;
    const DashLength dash = scan_stroke_usage(value, r.stroke_usage);
    if (!passed(dash.code)) return dash.code;
    r.longest_dash = std::max(r.longest_dash, dash.longest);
    std::vector<std::string_view> ids;
    if (auto code = scan_style_references(value, ids); !passed(code)) return code;
    // The property behind an id is not known here, so it is filed under three kinds. In resolve
    // the target's element name drops those that do not fit.
    for (auto id : ids) {
      r.references.push_back({RefKind::ClipPath, id});
      r.references.push_back({RefKind::Fill, id});
      r.references.push_back({RefKind::Stroke, id});
    }
    return kAccepted;
  }

  // Appends the record indices of the targets of one kind. An id shared by several elements yields
  // those that fit, and an unknown id is ignored.
  SvgRejection resolve(Record& r, RefKind kind, std::vector<uint32_t>& into) {
    for (const auto& [k, id] : r.references) {
      if (k != kind) continue;
      const auto it = ids_.find(std::string(id));
      if (it == ids_.end()) continue;
      for (uint32_t node : it->second) {
        // Counted over the whole audit, because duplicate ids multiply with the references to
        // them: 400 references to an id held by 400 elements would need 160,000 lookups.
        if (lookups_ == 131'072) return SvgRejection::TooComplex;
        ++lookups_;
        if (state_[node] < 0) return SvgRejection::NotAllowed;
        const std::string_view name = doc_.nodes[node].local;
        const bool fits = kind == RefKind::Use        ? true
                          : kind == RefKind::ClipPath ? name == "clipPath"
                                                      : is_gradient(name);
        if (fits) into.push_back(static_cast<uint32_t>(state_[node]));
      }
    }
    return kAccepted;
  }

  // The stages build on each other: references from style rules must be added before resolve runs,
  // and gradient chains and units must be known before the paint blocks are filled.
  SvgRejection analyse() {
    // Gradient stops.
    uint64_t gradient_elements = 0;
    for (auto& r : records_) {
      if (!is_gradient(doc_.nodes[r.element].local)) continue;
      ++gradient_elements;
      for (uint32_t c : r.children)
        if (doc_.nodes[records_[c].element].local == "stop") ++r.own_stops;
      if (r.own_stops > kMaxGradientStops) return SvgRejection::TooComplex;
    }
    // Style sheets and the matching charge.
    const CollectedSheets sheets = collect_svg_style_sheets(doc_);
    if (!passed(sheets.code)) return sheets.code;
    const StyleSheetSet& set = sheets.set;
    auto first_value = [&](const SvgNode& node, std::string_view name) -> std::string_view {
      const std::string* v = doc_.attribute(node, name);
      return v ? std::string_view(*v) : std::string_view();
    };
    if (!set.selectors.empty()) {
      for (auto& r : records_) {
        const SvgNode& node = doc_.nodes[r.element];
        const uint64_t c = first_value(node, "class").size(), i = first_value(node, "id").size();
        // Stands for matching the selectors against this element. With complexity 10, five
        // selectors, a class of 6 characters, an id of 4 and 3 attributes it is 10 * 15 + 40 =
        // 190.
        const uint64_t charge = sat_add(sat_mul(set.selector_complexity, (c + i) / 2 + 2 * node.attributes.size() + 4),
                                        sat_mul(8, set.selectors.size()));
        r.style_work = sat_add(r.style_work, charge);
      }
    }
    uint64_t style_total = set.cost;
    for (const auto& r : records_) style_total = sat_add(style_total, r.style_work);
    if (style_total > kMaxStyleCost) return SvgRejection::TooComplex;
    // The sheet cost and the sum over the elements go onto the first record, where the expanded
    // walk starts, on top of the work the elements carry themselves.
    if (!records_.empty()) records_[0].style_work = sat_add(records_[0].style_work, style_total);
    // Dash arrays.
    uint64_t dash = set.longest_dash_list;
    // Which shape a dash list applies to is not worked out, so the longest one in the document is
    // added to the weight of shapes and use elements alike.
    for (const auto& r : records_) dash = std::max(dash, r.longest_dash);
    for (auto& r : records_)
      if (r.cls == RecordClass::Shape || r.cls == RecordClass::Use) r.weight = sat_add(r.weight, dash);
    // Strokes.
    bool stroked = set.stroke_usage.mentions_stroke, rotated = set.stroke_usage.mentions_transform;
    double widest = set.stroke_usage.widest_stroke;
    for (const auto& r : records_) {
      stroked = stroked || r.stroke_flag || r.stroke_usage.mentions_stroke;
      rotated = rotated || r.transform_flag || r.stroke_usage.mentions_transform;
      widest = std::max(widest, r.stroke_usage.widest_stroke);
    }
    // The flags are gathered over the whole document, so a stroke on one element and a rotation or
    // skew on another are enough to refuse it.
    if (stroked && rotated) return SvgRejection::TooComplex;
    if (stroked) {
      const double w = std::max(widest, 1.0) * 0.5;
      const double reach = std::min(std::sqrt(4 * w) + 1, 32.0);
      for (auto& r : records_) {
        if (r.cls != RecordClass::Shape) continue;
        const ShapeMetrics& m = r.metrics;
        const double x = (m.extent + w) * 4;
        if (std::isnan(x) || x > 131'072) return SvgRejection::TooComplex;
        // Example with reach 5: four segments, one subpath and an outline of 40 without curves
        // give 56 + 16 + 20 + 160 = 252.
        const double t = m.segments * (2 * reach + 4) + 16 + m.subpaths * 4 * reach + m.curves * (4 * reach + 64) +
                         m.outline_length * 4;
        // Written as a negated test so that NaN is refused too.
        if (!(48 * t <= 16'777'216)) return SvgRejection::TooComplex;
        r.stroke_cost = to_u64(t);
      }
    }
    // Style rules.
    uint64_t all_references = 0;
    for (auto& r : records_) {
      if (!set.selectors.empty()) {
        const SvgNode& node = doc_.nodes[r.element];
        std::vector<std::string_view> classes;
        const std::string_view class_text = first_value(node, "class");
        size_t p = 0;
        while (p < class_text.size()) {
          while (p < class_text.size() && is_svg_space(class_text[p])) ++p;
          const size_t b = p;
          while (p < class_text.size() && !is_svg_space(class_text[p])) ++p;
          if (p > b) classes.push_back(class_text.substr(b, p - b));
        }
        std::sort(classes.begin(), classes.end());
        const std::string* id = doc_.attribute(node, "id");
        bool too_many = false;
        // The element name, classes and ids of a selector must match together. A rule is charged
        // again for each further selector of its own that matches.
        for (const CssSelector& s : set.selectors) {
          if (!s.element.empty() && s.element != node.local) continue;
          bool match = true;
          for (auto c : s.classes) match = match && std::binary_search(classes.begin(), classes.end(), c);
          for (auto i : s.ids) match = match && id && *id == i;
          if (!match) continue;
          const CssRule& rule = set.rules[s.rule];
          const uint64_t block = rule.block.size();
          // This work is added after the check of style_total, so its limit comes from the totals
          // in check_expanded_document.
          r.style_work = sat_add(r.style_work, sat_mul(block, node.attributes.size() + 32));
          r.declaration_count = sat_add(r.declaration_count, rule.declaration_count);
          r.declaration_bytes = sat_add(r.declaration_bytes, block);
          for (auto rid : rule.referenced_ids) {
            if (r.references.size() + 3 > 32'768) {
              too_many = true;
              continue;
            }
            r.references.push_back({RefKind::ClipPath, rid});
            r.references.push_back({RefKind::Fill, rid});
            r.references.push_back({RefKind::Stroke, rid});
          }
        }
        if (too_many) return SvgRejection::TooComplex;
      }
      all_references = sat_add(all_references, r.references.size());
      if (all_references > 32'768) return SvgRejection::TooComplex;
    }
    // Inherited style.
    for (auto& r : records_)
      if (r.has_parent) {
        // Parents come before their children in records_, so the parent's sum is complete here. A
        // parent with 50 declaration bytes and 3 declarations adds 100 + 6 + 20 = 126 to its own
        // inherited cost.
        const Record& parent = records_[r.parent];
        r.inherited_style_cost =
            sat_add(sat_add(sat_mul(2, parent.declaration_bytes), 2 * std::min<uint64_t>(parent.declaration_count, 256) + 20),
                    parent.inherited_style_cost);
      }
    // References.
    uint64_t entries = 0;
    for (auto& r : records_) {
      // The order of these calls defines the ranges that end_use, end_clip and end_fill mark;
      // swapping two of them would mix up the kinds.
      r.a = r.children;
      if (auto code = resolve(r, RefKind::Use, r.a); !passed(code)) return code;
      r.end_use = r.a.size();
      if (auto code = resolve(r, RefKind::ClipPath, r.a); !passed(code)) return code;
      r.end_clip = r.a.size();
      if (auto code = resolve(r, RefKind::GradientLink, r.a); !passed(code)) return code;
      if (auto code = resolve(r, RefKind::Fill, r.b); !passed(code)) return code;
      r.end_fill = r.b.size();
      if (auto code = resolve(r, RefKind::Stroke, r.b); !passed(code)) return code;
      entries = sat_add(entries, r.a.size() + r.b.size());
      if (entries > 32'768) return SvgRejection::TooComplex;
      for (size_t i = r.children.size(); i < r.end_use; ++i)
        r.use_nodes = sat_add(r.use_nodes, subtree_[records_[r.a[i]].element]);
    }
    for (auto& r : records_) r.weight = sat_add(r.weight, r.use_nodes);
    if (auto code = check_gradient_chains(); !passed(code)) return code;
    for (auto& r : records_) {
      const SvgNode& node = doc_.nodes[r.element];
      if (!is_gradient(node.local)) continue;
      // Without gradientUnits SVG uses the bounding box. A value that a linked gradient would
      // supply is not looked up, so such a gradient is charged as the dearer kind.
      const std::string* units = doc_.attribute(node, "gradientUnits");
      r.bbox_gradient = !units || *units != "userSpaceOnUse";
    }
    for (auto& r : records_)
      for (size_t i = 0; i < r.b.size(); ++i) {
        PaintBlock& block = i < r.end_fill ? r.fill : r.stroke;
        const Record& t = records_[r.b[i]];
        block.stops = std::max(block.stops, t.effective_stops);
        block.chain = std::max(block.chain, t.chain_depth);
        block.bbox_gradient = block.bbox_gradient || t.bbox_gradient;
      }
    return check_expanded_document(gradient_elements);
  }

  // Follows href links between gradients depth first with an explicit stack, so that a target's
  // depth and stops are final before the gradient that links to it reads them.
  SvgRejection check_gradient_chains() {
    enum : uint8_t { White, Grey, Black };
    std::vector<uint8_t> color(records_.size(), White);
    for (auto& r : records_) r.effective_stops = r.own_stops;
    auto links = [&](const Record& r) { return std::pair(r.a.begin() + static_cast<std::ptrdiff_t>(r.end_clip), r.a.end()); };
    for (uint32_t start = 0; start < records_.size(); ++start) {
      const Record& s = records_[start];
      if (color[start] != White || s.end_clip == s.a.size()) continue;
      std::vector<std::pair<uint32_t, size_t>> stack{{start, 0}};
      color[start] = Grey;
      while (!stack.empty()) {
        auto& [index, next] = stack.back();
        Record& r = records_[index];
        auto [begin, end] = links(r);
        if (begin + static_cast<std::ptrdiff_t>(next) < end) {
          const uint32_t target = *(begin + static_cast<std::ptrdiff_t>(next++));
          // Grey marks records still on the stack, so meeting one again means that the links form
          // a loop.
          if (color[target] == Grey) return SvgRejection::ReferenceCycle;
          if (color[target] == White) {
            color[target] = Grey;
            // The push may move the stack's storage, so the loop has to go round before index or
            // next is read again.
            stack.push_back({target, 0});
          }
          continue;
        }
        if (begin != end) {
          uint64_t depth = 0;
          for (auto it = begin; it != end; ++it) {
            r.effective_stops = std::max(r.effective_stops, records_[*it].effective_stops);
            depth = std::max(depth, records_[*it].chain_depth);
          }
          // Gradients linked A to B to C to D give A a depth of 4, which is the limit; a fifth is
          // refused.
          r.chain_depth = depth + 1;
          if (r.chain_depth > kMaxGradientChain) return SvgRejection::TooComplex;
        }
        color[index] = Black;
        stack.pop_back();
      }
    }
    return kAccepted;
  }

  // Computes Totals in post-order. A target's sums are worked out once but added for each
  // reference: a symbol of 5 elements shown by four childless use elements adds 4 * 6 = 24 without
  // being walked four times. Gradient links are followed to find cycles but left out of the sums.
  SvgRejection check_expanded_document(uint64_t gradient_elements) {
    if (records_.empty()) return kAccepted;
    enum : uint8_t { White, Grey, Black };
    std::vector<uint8_t> color(records_.size(), White);
    std::vector<Totals> totals(records_.size());
    std::vector<std::pair<uint32_t, size_t>> stack{{0, 0}};
    color[0] = Grey;
    while (!stack.empty()) {
      auto& [index, next] = stack.back();
      const Record& r = records_[index];
      if (next < r.a.size()) {
        const uint32_t target = r.a[next++];
        if (color[target] == Grey) return SvgRejection::ReferenceCycle;
        if (color[target] == White) {
          color[target] = Grey;
          stack.push_back({target, 0});
        }
        continue;
      }
      Totals t;
      t.e = 1;
      t.weight = r.weight, t.style = r.style_work, t.stroke = r.stroke_cost;
      uint64_t max_d = 0, sum_p = 0;
      for (size_t i = 0; i < r.end_clip; ++i) {
        const Totals& s = totals[r.a[i]];
        t.e = sat_add(t.e, s.e), t.weight = sat_add(t.weight, s.weight), t.style = sat_add(t.style, s.style);
        t.stroke = sat_add(t.stroke, s.stroke);
        max_d = std::max(max_d, s.d);
        t.u = sat_add(t.u, s.u), t.w = sat_add(t.w, s.w), t.v = sat_add(t.v, s.v), t.g = sat_add(t.g, s.g);
        sum_p = sat_add(sum_p, s.p);
      }
      t.d = sat_add(max_d, 1);
      const uint64_t o = sat_add(sat_mul(2, r.declaration_bytes), 2 * std::min<uint64_t>(r.declaration_count, 256) + 20);
      // Charges this element's declarations once for each expanded element from here down: a cost
      // of 126 over 10 elements is 1,260.
      uint64_t inherited = sat_add(sum_p, sat_mul(o, t.e));
      // A clip path takes its styles from where it is defined, so its elements are also charged
      // with the cost gathered along its own ancestors.
      for (size_t i = r.end_use; i < r.end_clip; ++i) {
        const uint32_t c = r.a[i];
        inherited = sat_add(inherited, sat_mul(totals[c].e, records_[c].inherited_style_cost));
      }
      if (r.end_clip > r.end_use) t.g = sat_add(t.g, 1);
      const std::string_view name = doc_.nodes[r.element].local;
      if (name == "use" || (name == "svg" && r.has_parent)) t.g = sat_add(t.g, 1);
      if (r.cls == RecordClass::Shape) {
        t.l = t.m = 1;
      } else if (r.cls != RecordClass::Other) {
        for (size_t i = 0; i < r.end_use; ++i) t.l = sat_add(t.l, totals[r.a[i]].l), t.m = sat_add(t.m, totals[r.a[i]].m);
        if (r.cls == RecordClass::Use) t.l = sat_add(t.l, 1), t.m = sat_add(t.m, 1);
      }
      // A 4-stop gradient without links on a group of 10 shapes that set no fill costs 10 * (256 +
      // 128) = 3,840.
      const uint64_t q = sat_mul(t.l, sat_add(sat_mul(64, r.fill.stops), sat_mul(128, r.fill.chain)));
      if (r.fill.stops != 0) {
        // A bounding-box gradient differs from shape to shape, so it counts once for each of them;
        // with user space units it adds nothing to u and w.
        const uint64_t rr = r.fill.bbox_gradient ? t.l : 0;
        t.w = sat_add(t.w, sat_mul(r.fill.stops, rr)), t.v = sat_add(t.v, t.l), t.u = sat_add(t.u, rr);
      }
      const uint64_t v = sat_mul(t.m, sat_add(sat_mul(64, r.stroke.stops), sat_mul(128, r.stroke.chain)));
      if (r.stroke.stops != 0) {
        const uint64_t rr = r.stroke.bbox_gradient ? t.m : 0;
        t.u = sat_add(t.u, rr), t.w = sat_add(t.w, sat_mul(r.stroke.stops, rr)), t.v = sat_add(t.v, t.m);
      }
      t.p = sat_add(sat_add(v, inherited), q);
      // Tested as each record is finished, so the walk stops at the first subtree over a limit.
      // With w = 40 and u = 10 the gradient term is 480 + 2,560 = 3,040.
      if (t.e > kMaxExpandedElements || t.weight > 2'097'152 || t.style > kMaxStyleCost || t.stroke > 1'572'864 ||
          t.p > 33'554'432 || sat_add(sat_mul(12, t.w), sat_mul(256, t.u)) > 6'291'456 ||
          sat_add(sat_mul(t.v, sat_add(t.u, gradient_elements)), sat_mul(t.g, t.g)) > 134'217'731)
        return SvgRejection::TooComplex;
      if (t.d > kMaxExpandedDepth) return SvgRejection::TooDeep;
      // The reset has to follow the charges above: this element's paint covers the shapes below
      // it, but an ancestor's no longer does.
      if (r.fill.set) t.l = 0;
      if (r.stroke.set) t.m = 0;
      totals[index] = t;
      color[index] = Black;
      stack.pop_back();
    }
    return kAccepted;
  }

  const SvgDocument& doc_;
  std::vector<uint32_t> subtree_;
  // Indexed by node: a record index, or one of the negative markers.
  std::vector<int64_t> state_;
  std::vector<Record> records_;
  std::unordered_map<std::string, std::vector<uint32_t>> ids_;
  uint64_t document_style_cost_ = 0;
  uint64_t lookups_ = 0;
};

}  // namespace

SvgRejection audit_svg(const SvgDocument& document) { return Auditor(document).run(); }

}  // namespace vmq::svg

/*
 * Turns a parsed picture into new markup in two walks over its elements. The first gathers the ids
 * of emitted and hidden elements, and the second writes tags and attributes, checking references
 * against those ids, so the index has to be complete before any output. Both walks keep their own
 * stack and hand each element's treatment down to its children. The merged style sheet goes in
 * right after the root's start tag. A refusal ends the run with its code and an empty text.
 */
#include "svg/rewrite.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "svg/normalize.h"
#include "svg/references.h"
#include "svg/style.h"
#include "svg/values.h"

namespace vmq::svg {

namespace {

// Below an element that isn't dropped, an SVG name in neither list refuses the whole picture,
// except metadata, which is dropped before the lists are read.
constexpr std::string_view kWritten[] = {"svg",    "g",       "defs",     "path",    "rect",
                                         "circle", "ellipse", "line",     "polyline", "polygon",
                                         "linearGradient", "radialGradient", "stop", "clipPath", "symbol",
                                         "use",    "a"};
constexpr std::string_view kHidden[] = {"title", "desc", "style", "image", "text", "tspan"};

bool listed(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_gradient(std::string_view name) { return name == "linearGradient" || name == "radialGradient"; }

}  // namespace

// Tab, line feed and carriage return become character references because an XML parser turns the
// raw characters in an attribute value into blanks. The apostrophe stays as it is, so attributes
// must be written between double quotes.
void escape_svg_text(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
}

Classified classify_svg_element(const SvgDocument& document, uint32_t index, ElementTreatment inherited) {
  // Nothing below a dropped element is judged by name, so foreign markup may hold elements that
  // would be refused elsewhere.
  if (inherited == ElementTreatment::Drop) return {kAccepted, ElementTreatment::Drop};
  const SvgNode& node = document.nodes[index];
  if (node.kind != NodeKind::Element) return {SvgRejection::NotAllowed, {}};
  // An element with no namespace at all is treated as SVG.
  if (node.has_ns && node.ns != kSvgNamespace) return {kAccepted, ElementTreatment::Drop};
  const std::string_view name = node.local;
  if (name == "metadata") return {kAccepted, ElementTreatment::Drop};
  const bool written = std::find(std::begin(kWritten), std::end(kWritten), name) != std::end(kWritten);
  const bool hidden = std::find(std::begin(kHidden), std::end(kHidden), name) != std::end(kHidden);
  if (!written && !hidden) return {SvgRejection::NotAllowed, {}};
  // This comes after the name check, so an unknown element inside a hidden one still refuses the
  // picture.
  if (inherited == ElementTreatment::Hide || hidden) return {kAccepted, ElementTreatment::Hide};
  if (node.parent != kNoNode) {
    const std::string_view parent = document.nodes[node.parent].local;
    // A rect inside a linearGradient is hidden while a stop there is emitted; anything inside a
    // stop is hidden.
    if (parent == "stop" || (is_gradient(parent) && name != "stop")) return {kAccepted, ElementTreatment::Hide};
  }
  return {kAccepted, ElementTreatment::Emit};
}

namespace {

class Rewriter {
 public:
  explicit Rewriter(const SvgDocument& document) : doc_(document) {}

  Rewritten run() {
    const SvgNode& root = doc_.root_element();
    // Without this test a root in a foreign namespace would merely be dropped, and the run would
    // end as accepted with an empty text.
    if (root.has_ns && root.ns != kSvgNamespace) return {SvgRejection::NotSvg, {}};
    collect_ids();
    out_.reserve(std::min(doc_.source_bytes, kMaxRewrittenBytes));
    struct Entry {
      uint32_t node;
      ElementTreatment inherited;
      bool end_tag;
    };
    std::vector<Entry> stack{{doc_.root, ElementTreatment::Emit, false}};
    auto push_children = [&](const SvgNode& node, ElementTreatment treatment) {
      // Pushed last to first, so that children are popped in document order: a, b, c go on as c,
      // b, a. Text nodes are left out here, since classification refuses whatever is not an
      // element.
      for (size_t i = node.children.size(); i-- > 0;)
        if (doc_.nodes[node.children[i]].kind == NodeKind::Element) stack.push_back({node.children[i], treatment, false});
    };
    while (!stack.empty()) {
      const Entry entry = stack.back();
      stack.pop_back();
      const SvgNode& node = doc_.nodes[entry.node];
      if (entry.end_tag) {
        out_ += "</";
        out_ += node.local;
        out_ += ">";
        continue;
      }
      const Classified c = classify_svg_element(doc_, entry.node, entry.inherited);
      if (!passed(c.code)) return {c.code, {}};
      if (c.treatment != ElementTreatment::Emit) {
        // Nothing is written for this element, but its children are still visited so that a
        // forbidden one below a hidden element is found.
        push_children(node, c.treatment);
        continue;
      }
      const bool is_root = entry.node == doc_.root;
      out_ += "<";
      out_ += node.local;
      // Tags are written by local name without a prefix, so the root has to declare SVG as the
      // default namespace.
      if (is_root) {
        out_ += " xmlns=\"";
        out_ += kSvgNamespace;
        out_ += "\"";
      }
      if (auto code = write_attributes(node); !passed(code)) return {code, {}};
      const bool has_element_child = std::any_of(node.children.begin(), node.children.end(), [&](uint32_t child) {
        return doc_.nodes[child].kind == NodeKind::Element;
      });
      // The root gets separate start and end tags even with no children, because the style sheet
      // must fit between them.
      if (is_root) {
        out_ += ">";
        if (auto code = write_style_sheet(); !passed(code)) return {code, {}};
        stack.push_back({entry.node, ElementTreatment::Emit, true});
        push_children(node, ElementTreatment::Emit);
      } else if (has_element_child) {
        out_ += ">";
        // The end tag is pushed before the children and so is popped only after all their output.
        stack.push_back({entry.node, ElementTreatment::Emit, true});
        push_children(node, ElementTreatment::Emit);
      } else {
        out_ += "/>";
      }
      // Tested once per emitted element, after its attributes are in, so the buffer can pass the
      // limit for a moment before the run is refused.
      if (out_.size() > kMaxRewrittenBytes) return {SvgRejection::TooLarge, {}};
    }
    return {kAccepted, std::move(out_)};
  }

 private:
  void collect_ids() {
    std::vector<std::pair<uint32_t, ElementTreatment>> stack{{doc_.root, ElementTreatment::Emit}};
    while (!stack.empty()) {
      const auto [index, inherited] = stack.back();
      stack.pop_back();
      const Classified c = classify_svg_element(doc_, index, inherited);
      // A refused element may count as dropped here, because the second walk refuses the picture
      // anyway.
      const ElementTreatment treatment = passed(c.code) ? c.treatment : ElementTreatment::Drop;
      const SvgNode& node = doc_.nodes[index];
      for (const auto& a : node.attributes) {
        if (a.local != "id") continue;
        // Kinds are merged with "|=", so a duplicate id keeps the kinds of all its emitted
        // bearers. An id attribute in a namespace, such as xml:id, counts as hidden even on an
        // emitted element.
        if (treatment == ElementTreatment::Emit && a.ns.empty()) index_.target_kinds[a.value] |= element_kind_bit(node.local);
        else index_.hidden_ids.insert(a.value);
      }
      for (size_t i = node.children.size(); i-- > 0;)
        if (doc_.nodes[node.children[i]].kind == NodeKind::Element) stack.push_back({node.children[i], treatment});
    }
  }

  void write_attribute(std::string_view name, std::string_view value) {
    out_.push_back(' ');
    out_ += name;
    out_ += "=\"";
    escape_svg_text(out_, value);
    out_ += "\"";
  }

  SvgRejection write_attributes(const SvgNode& node) {
    const std::string_view element = node.local;
    // The first href of each sort is remembered and written after the loop, where the plain one
    // wins over the xlink one. Only use and gradients get it back, so an "a" element loses its
    // link.
    std::optional<std::string_view> plain_href, xlink_href;
    std::string value;
    for (const auto& a : node.attributes) {
      const std::string_view name = a.local;
      // No namespaced attribute is copied. The xlink href is kept aside, xlink title, xml lang and
      // xml space are left out, other names in these namespaces and any in the SVG one refuse the
      // picture, and foreign ones are ignored.
      if (!a.ns.empty()) {
        if (a.ns == kXlinkNamespace) {
          if (name == "href") {
            if (!xlink_href) xlink_href = a.value;
          } else if (name != "title") {
            return SvgRejection::NotAllowed;
          }
        } else if (a.ns == kSvgNamespace) {
          return SvgRejection::NotAllowed;
        } else if (a.ns == kXmlNamespace) {
          if (name != "lang" && name != "space") return SvgRejection::NotAllowed;
        }
        continue;
      }
      if (name == "id") {
        // An invalid id is left out without refusing the picture; a reference to it fails in
        // check_svg_reference by the same rule.
        if (is_valid_svg_id(a.value)) write_attribute("id", a.value);
        continue;
      }
      if (name == "class") {
        if (a.value.size() > kMaxValueBytes) return SvgRejection::TooComplex;
        write_attribute("class", a.value);
        continue;
      }
      if (name == "style") {
        // These two checks see the raw text, so they also refuse on declarations that
        // sanitize_declarations would have dropped.
        if (auto code = reject_unsupported_style_text(a.value); !passed(code)) return code;
        std::vector<std::string_view> ids;
        if (auto code = scan_style_references(a.value, ids); !passed(code)) return code;
        value.clear();
        if (auto code = sanitize_declarations(a.value, value, index_, style_cost_); !passed(code)) return code;
        if (!value.empty()) write_attribute("style", value);
        continue;
      }
      if (name == "href") {
        if (!plain_href) plain_href = a.value;
        continue;
      }
      std::optional<ValueKind> kind;
      if (listed(name, {"x", "y", "r", "rx", "ry", "cx", "cy", "fx", "fy", "fr", "x1", "y1", "x2", "y2", "width",
                        "height", "offset"}))
        kind = ValueKind::Number;
      else if (name == "d") kind = element == "path" ? std::optional(ValueKind::PathData) : std::nullopt;
      else if (name == "points")
        kind = element == "polyline" || element == "polygon" ? std::optional(ValueKind::Points) : std::nullopt;
      else if (name == "viewBox") kind = ValueKind::ViewBox;
      else if (listed(name, {"spreadMethod", "gradientUnits", "clipPathUnits"})) kind = ValueKind::Keyword;
      else if (name == "gradientTransform") kind = ValueKind::Transform;
      else if (name == "preserveAspectRatio") kind = ValueKind::AspectRatio;
      else kind = attribute_value_kind(name);
      // Attributes without a kind vanish silently, among them "d" on anything but a path and
      // "points" on anything but a polyline or polygon.
      if (!kind) continue;
      // A gradient length relative to the font, such as r="2em", refuses the picture before its
      // value is normalized.
      if (is_gradient(element) && listed(name, {"r", "x1", "y1", "x2", "y2", "cx", "cy", "fx", "fy", "fr"})) {
        if (auto length = parse_whole_length(a.value);
            length && (length->unit == LengthUnit::Em || length->unit == LengthUnit::Ex))
          return SvgRejection::TooComplex;
      }
      value.clear();
      if (auto code = normalize_svg_value(*kind, name, a.value, value, index_); !passed(code)) return code;
      write_attribute(name, value);
    }
    if (element == "use" || is_gradient(element)) {
      const std::optional<std::string_view> href = plain_href ? plain_href : xlink_href;
      if (href) {
        // A value such as "other.svg#a" refuses the picture, while one that starts with "#" but
        // yields no id only leaves the element without an href.
        const FoundReference found = parse_href_fragment(*href);
        if (!passed(found.code)) return found.code;
        if (found.id) {
          // "use" is not a property check_svg_reference limits by kind, so its target may be any
          // emitted element; "gradient" demands a gradient.
          if (auto code = check_svg_reference(*found.id, element == "use" ? "use" : "gradient", index_); !passed(code))
            return code;
          write_attribute("href", "#" + std::string(*found.id));
        }
      }
    }
    return kAccepted;
  }

  SvgRejection write_style_sheet() {
    const CollectedSheets sheets = collect_svg_style_sheets(doc_);
    if (!passed(sheets.code)) return sheets.code;
    if (sheets.set.rules.empty()) return kAccepted;
    std::string text;
    // The cursor runs on across the rules and never goes back. This relies on the selectors
    // standing in rule order, as read_sheet appends them.
    size_t next_selector = 0;
    const auto& selectors = sheets.set.selectors;
    for (size_t r = 0; r < sheets.set.rules.size(); ++r) {
      bool first = true;
      for (; next_selector < selectors.size() && selectors[next_selector].rule == r; ++next_selector) {
        const CssSelector& s = selectors[next_selector];
        if (!first) text.push_back(',');
        first = false;
        if (s.universal()) {
          text.push_back('*');
          continue;
        }
        // Classes are written before ids whatever their first order, so ".a#b.c" comes out as
        // ".a.c#b". It matches the same elements with the same specificity.
        text += s.element;
        for (auto c : s.classes) text.push_back('.'), text += c;
        for (auto i : s.ids) text.push_back('#'), text += i;
      }
      text.push_back('{');
      if (auto code = sanitize_declarations(sheets.set.rules[r].block, text, index_, style_cost_); !passed(code))
        return code;
      text.push_back('}');
    }
    out_ += "<style>";
    // The sheet becomes element text, so a "<" or "&" left raw would be read as markup when this
    // text is parsed again.
    escape_svg_text(out_, text);
    out_ += "</style>";
    return kAccepted;
  }

  const SvgDocument& doc_;
  IdIndex index_;
  std::string out_;
  // Shared by the sheet and every style attribute, so many small styles can reach the cost limit
  // together.
  uint64_t style_cost_ = 0;
};

}  // namespace

Rewritten rewrite_svg_markup(const SvgDocument& document) { return Rewriter(document).run(); }

}  // namespace vmq::svg

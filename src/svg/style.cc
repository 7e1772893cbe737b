/*
 * Reads style sheets and single declaration lists, keeping a narrow part of CSS.
 * collect_svg_style_sheets sends the sheets through read_sheet, which cuts out rules, measures
 * strokes, gathers references and leaves the selector list to parse_selectors. All of them add to
 * one StyleSheetSet, so its limits hold for the document and not for each sheet. DeclarationReader
 * splits a block both for the stroke scan and for sanitize_declarations, which writes the
 * normalized declarations out.
 */
#include "svg/style.h"

#include <algorithm>

#include "svg/metrics.h"
#include "svg/normalize.h"

namespace vmq::svg {

namespace {

bool is_style_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

std::string_view trim_style(std::string_view text) {
  while (!text.empty() && is_style_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_style_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_identifier_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Every quote and parenthesis in a block is closed later in it.
bool balanced(std::string_view block) {
  for (size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    const char close = c == '"' ? '"' : c == '\'' ? '\'' : c == '(' ? ')' : 0;
    if (!close) continue;
    const size_t at = block.find(close, i + 1);
    if (at == std::string_view::npos) return false;
    i = at;
  }
  return true;
}

SvgRejection parse_selectors(std::string_view text, size_t rule, size_t block_bytes, StyleSheetSet& set) {
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string_view piece =
        trim_style(text.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin));
    if (piece.size() > kMaxSelectorBytes) return SvgRejection::Unsupported;
    CssSelector selector;
    selector.rule = rule;
    // For "*" the selector keeps no parts at all, and that absence is what marks it as universal.
    if (piece != "*") {
      auto [element, rest] = split_css_identifier(piece);
      selector.element = element;
      size_t parts = 0;
      while (!rest.empty()) {
        const char kind = rest[0];
        // Only one compound selector is read, so combinators, pseudo-classes and attribute tests
        // end here: "g rect" stops at the blank and is refused.
        if (kind != '.' && kind != '#') return SvgRejection::Unsupported;
        auto [name, after] = split_css_identifier(rest.substr(1));
        if (name.empty()) return SvgRejection::Unsupported;
        if (parts >= kMaxSelectorParts) return SvgRejection::Unsupported;
        (kind == '.' ? selector.classes : selector.ids).push_back(name);
        ++parts;
        rest = after;
      }
      // An empty piece, as between the commas of "a,,b", also has no parts and would otherwise
      // pass for "*".
      if (selector.universal()) return SvgRejection::Unsupported;
    }
    if (set.selectors.size() >= kMaxSelectors) return SvgRejection::Unsupported;
    // "rect.a#b" counts 3; "*" has no parts but is still charged 1.
    const uint64_t parts = (selector.element.empty() ? 0 : 1) + selector.classes.size() + selector.ids.size();
    set.selector_complexity = sat_add(set.selector_complexity, std::max<uint64_t>(1, parts));
    // The block is charged once per selector, so 100 bytes behind three selectors add 300.
    set.declaration_bytes = sat_add(set.declaration_bytes, block_bytes);
    set.selectors.push_back(std::move(selector));
    if (comma == std::string_view::npos) return kAccepted;
    begin = comma + 1;
  }
}

SvgRejection read_sheet(std::string_view text, StyleSheetSet& set) {
  if (!charge_style_cost(set.cost, text.size())) return SvgRejection::TooComplex;
  // With comments and escapes refused, the plain searches for braces below cannot be misled by
  // either.
  if (text.find("/*") != std::string_view::npos || text.find('\\') != std::string_view::npos)
    return SvgRejection::Unsupported;
  size_t pos = 0;
  auto skip_space = [&] {
    while (pos < text.size() && is_style_space(text[pos])) ++pos;
  };
  skip_space();
  while (pos < text.size()) {
    const size_t open = text.find('{', pos);
    if (open == std::string_view::npos) return SvgRejection::Unsupported;
    // A "}" inside quotes also ends the block here. For content:"}" the block is left with an open
    // quote, which balanced() refuses.
    const size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) return SvgRejection::Unsupported;
    const std::string_view block = text.substr(open + 1, close - open - 1);
    // This also refuses nested rules: for "@media print{a{fill:red}}" the first block is
    // "a{fill:red".
    if (block.find('{') != std::string_view::npos || !balanced(block)) return SvgRejection::Unsupported;
    if (auto code = reject_unsupported_style_text(block); !passed(code)) return code;
    // Charged a second time because a block that mentions "stroke-" is also split into
    // declarations by the stroke scan.
    if (contains_nocase(block, "stroke-") && !charge_style_cost(set.cost, block.size()))
      return SvgRejection::TooComplex;
    const DashLength dash = scan_stroke_usage(block, set.stroke_usage);
    if (!passed(dash.code)) return dash.code;
    set.longest_dash_list = std::max(set.longest_dash_list, dash.longest);
    CssRule rule;
    rule.block = block;
    if (auto code = scan_style_references(block, rule.referenced_ids); !passed(code)) return code;
    // Counting colons gives an upper bound, since a declaration needs one but a value may hold
    // more.
    rule.declaration_count = static_cast<uint64_t>(std::count(block.begin(), block.end(), ':'));
    set.rules.push_back(std::move(rule));
    // The rule has to be in the list by now, because its selectors store its index, size() - 1.
    if (auto code = parse_selectors(trim_style(text.substr(pos, open - pos)), set.rules.size() - 1, block.size(), set);
        !passed(code))
      return code;
    if (set.declaration_bytes > kMaxSheetDeclarationBytes) return SvgRejection::TooComplex;
    pos = close + 1;
    skip_space();
  }
  return kAccepted;
}

}  // namespace

// The cost grows with the square of the length: 1,000 bytes cost 250,000, while two texts of 500
// cost 62,500 each. The sum saturates, so once over the limit it stays over.
bool charge_style_cost(uint64_t& cost, size_t length) {
  const uint64_t l = length;
  cost = sat_add(cost, sat_mul(l, l) / 4);
  return cost <= kMaxStyleCost;
}

SplitIdentifier split_css_identifier(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_identifier_byte(text[n])) ++n;
  return {text.substr(0, n), text.substr(n)};
}

// The words are matched anywhere, so even url(#filter1) is refused.
SvgRejection reject_unsupported_style_text(std::string_view text) {
  if (contains_nocase(text, "filter") || contains_nocase(text, "inherit")) return SvgRejection::Unsupported;
  return kAccepted;
}

bool DeclarationReader::next(Declaration& out) {
  while (true) {
    while (pos_ < text_.size() && (is_style_space(text_[pos_]) || text_[pos_] == ';')) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t colon = text_.find(':', pos_);
    // With no colon left, whatever remains is ignored and reading ends without an error.
    if (colon == std::string_view::npos) return false;
    const std::string_view name = trim_style(text_.substr(pos_, colon - pos_));
    // The value runs to the next ";" outside quotes and parentheses.
    size_t p = colon + 1;
    int depth = 0;
    char quote = 0;
    for (; p < text_.size(); ++p) {
      const char c = text_[p];
      // Inside quotes only the same quote counts, so the ";" in url("a;b") does not end the value,
      // nor does a parenthesis there change the depth.
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth > 0) --depth;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    std::string_view value = trim_style(text_.substr(colon + 1, p - colon - 1));
    // Moved on before the name is checked, so that skipping an unreadable declaration still makes
    // progress.
    pos_ = p;
    bool important = false;
    if (const size_t bang = value.rfind('!'); bang != std::string_view::npos) {
      const std::string_view flag = trim_style(value.substr(bang + 1));
      // The length and the match at 0 together mean equality in any case, so "red ! IMPORTANT"
      // gives "red" with the flag set. Any other text after "!" stays in the value.
      if (flag.size() == 9 && find_nocase(flag, "important") == 0) {
        important = true;
        value = trim_style(value.substr(0, bang));
      }
    }
    bool name_ok = !name.empty();
    for (char c : name) name_ok = name_ok && is_identifier_byte(c);
    if (!name_ok) continue;  // an unreadable declaration is passed over
    out = {name, value, important};
    return true;
  }
}

DashLength scan_stroke_usage(std::string_view block, StrokeUsage& usage) {
  // Both flags are plain substring tests that are only ever set, so they may report a mention in a
  // name or value that changes no stroke or transform.
  if (contains_nocase(block, "stroke")) usage.mentions_stroke = true;
  if (contains_nocase(block, "transform")) usage.mentions_transform = true;
  DashLength result;
  if (!contains_nocase(block, "stroke-")) return result;
  DeclarationReader reader(block);
  Declaration d;
  while (reader.next(d)) {
    if (d.name == "stroke-width") {
      const auto width = parse_stroke_width(d.value);
      if (!passed(width.code)) return {width.code, 0};
      if (width.value > usage.widest_stroke) usage.widest_stroke = width.value;
    } else if (d.name == "stroke-dasharray") {
      const auto dash = check_dash_array(d.value);
      if (!passed(dash.code)) return {dash.code, 0};
      result.longest = std::max(result.longest, dash.value);
    }
  }
  return result;
}

SvgRejection sanitize_declarations(std::string_view text, std::string& out, const IdIndex& index, uint64_t& cost) {
  if (!charge_style_cost(cost, text.size())) return SvgRejection::TooComplex;
  DeclarationReader reader(text);
  Declaration d;
  std::string scratch;
  while (reader.next(d)) {
    std::optional<ValueKind> kind;
    if (d.name == "marker") kind = ValueKind::Reference;
    else if (d.name == "isolation" || d.name == "mix-blend-mode") kind = ValueKind::Keyword;
    else kind = attribute_value_kind(d.name);
    // A property without a kind is dropped, whereas a known one whose value is refused ends the
    // whole call.
    if (!kind) continue;
    scratch.clear();
    if (auto code = normalize_svg_value(*kind, d.name, d.value, scratch, index); !passed(code)) return code;
    // `out` may already hold text. After a sheet's "{" no separator is due, but later declarations
    // get one, as in "a{fill:red;stroke:blue".
    if (!out.empty() && out.back() != '{') out.push_back(';');
    out += d.name;
    out.push_back(':');
    out += scratch;
    if (d.important) out += " !important";
  }
  return kAccepted;
}

CollectedSheets collect_svg_style_sheets(const SvgDocument& document) {
  CollectedSheets result;
  StyleSheetSet& set = result.set;
  size_t sheets = 0;
  // The flat node list sets the order in which sheets are merged, and with it which of two equal
  // rules wins.
  for (const SvgNode& node : document.nodes) {
    if (node.kind != NodeKind::Element || node.local != "style") continue;
    const SvgAttribute* type = nullptr;
    for (const auto& a : node.attributes)
      if (a.local == "type") {
        type = &a;
        break;
      }
    // A missing type counts as CSS; a sheet of another type is skipped, not refused.
    if (type && type->value != "text/css") continue;
    ++sheets;
    if (!node.children.empty() && document.nodes[node.children[0]].kind == NodeKind::Text) {
      const std::string_view text = document.nodes[node.children[0]].text;
      if (auto code = read_sheet(text, set); !passed(code)) return {code, {}};
    }
    // Sheets count toward the selector limit too, so a long run of empty style elements is refused
    // as well.
    if (sheets + set.selectors.size() > kMaxSelectors) return {SvgRejection::Unsupported, {}};
  }
  return result;
}

}  // namespace vmq::svg

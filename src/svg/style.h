// Style sheets and declaration lists, read with a small grammar of our own:
// rules of simple selectors (element name, classes, ids) with one block each.
// At-rules, comments, escapes, combinators and nested blocks are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/document.h"
#include "svg/references.h"
#include "svg/rejection.h"

namespace vmq::svg {

inline constexpr uint64_t kMaxStyleCost = 100'663'296;
inline constexpr uint64_t kMaxSheetDeclarationBytes = 262'144;
inline constexpr size_t kMaxSelectors = 1024;
inline constexpr size_t kMaxSelectorParts = 16;
inline constexpr size_t kMaxSelectorBytes = 256;

struct StrokeUsage {
  double widest_stroke = 0;
  bool mentions_stroke = false;
  bool mentions_transform = false;
};

struct CssSelector {
  std::vector<std::string_view> classes;
  std::vector<std::string_view> ids;
  std::string_view element;  // empty: none
  size_t rule = 0;
  bool universal() const { return element.empty() && classes.empty() && ids.empty(); }
};

struct CssRule {
  std::vector<std::string_view> referenced_ids;
  std::string_view block;
  uint64_t declaration_count = 0;
};

struct StyleSheetSet {
  std::vector<CssSelector> selectors;
  std::vector<CssRule> rules;
  StrokeUsage stroke_usage;
  uint64_t selector_complexity = 0;
  uint64_t cost = 0;
  uint64_t declaration_bytes = 0;
  uint64_t longest_dash_list = 0;
};

struct CollectedSheets {
  SvgRejection code = kAccepted;
  StyleSheetSet set;
};

// Texts in the result are slices of `document`.
CollectedSheets collect_svg_style_sheets(const SvgDocument& document);

// Adds floor(L × L / 4) for a text of L bytes to `cost`; false past the limit.
bool charge_style_cost(uint64_t& cost, size_t length);

SvgRejection reject_unsupported_style_text(std::string_view text);
struct DashLength {
  SvgRejection code = kAccepted;
  uint64_t longest = 0;
};
DashLength scan_stroke_usage(std::string_view block, StrokeUsage& usage);
SvgRejection sanitize_declarations(std::string_view text, std::string& out, const IdIndex& index, uint64_t& cost);

struct SplitIdentifier {
  std::string_view identifier;
  std::string_view rest;
};
SplitIdentifier split_css_identifier(std::string_view text);

// One declaration of a declaration list.
struct Declaration {
  std::string_view name;
  std::string_view value;
  bool important = false;
};
class DeclarationReader {
 public:
  explicit DeclarationReader(std::string_view text) : text_(text) {}
  // The next declaration; false at the end or where the text cannot be read.
  bool next(Declaration& out);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace vmq::svg

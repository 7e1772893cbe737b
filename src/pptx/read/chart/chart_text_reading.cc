/*
 * Reads the small pieces that recur across a chart: flags, strict numbers, colours, text styles,
 * plain texts, formulas and lines. Style reading goes through read_chart_run_properties, which
 * fills a ChartTextProperties whose unset fields stay empty, so that merge_chart_text_properties
 * can later lay one source over another. Nothing is kept between calls; the theme comes in through
 * the context, and strings are copied out of the tree before they are returned.
 */
#include "pptx/read/chart/chart_text_reading.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "drawingml/attributes/attribute_parsers.h"
#include "pptx/read/attr/numeric_attributes.h"

namespace vmq::pptx::chart {
namespace {

constexpr size_t kMaxTextElements = 100000;
constexpr size_t kMaxGradientStops = 10;

// Has three results: text such as "TRUE" or "yes" gives none, not false, so callers can tell an
// unset flag from one that is switched off.
std::optional<bool> flag_text(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  if (*text == "1" || *text == "true") return true;
  if (*text == "0" || *text == "false") return false;
  return std::nullopt;
}

// Adds nodes in document order, with the starting node at depth 0. The count is checked again
// inside the loop so that a full list ends the walk at once.
void collect_t(const ChartNode& node, size_t depth, std::vector<const ChartNode*>& out) {
  if (out.size() >= kMaxTextElements) return;
  if (node.local == "t") out.push_back(&node);
  if (depth >= kMaxSearchDepth) return;
  for (const ChartNode& child : node.children) {
    if (out.size() >= kMaxTextElements) return;
    collect_t(child, depth + 1, out);
  }
}

// Strict decimal: [sign] digits [. digits] [e [sign] digits], nothing else.
std::optional<double> strict_decimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and a
  // bare sign do not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  // The grammar is checked by hand first because from_chars alone would also take "inf" and "nan",
  // and would stop quietly at trailing characters.
  if (i != text.size()) return std::nullopt;
  std::string_view body = text;
  // from_chars does not accept a leading plus sign, though the grammar above does.
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // A well-formed number can still be too large for a double: "1e999" passes the grammar and is
  // turned away here.
  if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> color_of_children(const ChartNode& holder, const ChartReadContext& context) {
  return read::chart_color_hex(holder.element->children, context.theme);
}

// Sets only the fields that can be read and leaves the others empty. Size, bold, italic and
// spacing are attributes of the element itself, while the font and colour come from elements at or
// below it.
ChartTextProperties read_chart_run_properties(const ChartNode& properties, const ChartReadContext& context) {
  ChartTextProperties text;
  if (const ChartNode* latin = at_or_below(&properties, "latin")) {
    if (auto typeface = attribute(*latin, "typeface")) {
      std::string_view trimmed = trim_text(*typeface);
      if (!trimmed.empty()) text.font = std::string(trimmed);
    }
  }
  // Sizes are written in hundredths of a point, so 1800 becomes 18. Zero and negative sizes count
  // as unset.
  if (auto size = drawingml::parse_attr_f64(attribute(properties, "sz")); size && *size > 0) text.size_pt = *size / 100;
  text.bold = flag_text(attribute(properties, "b"));
  text.italic = flag_text(attribute(properties, "i"));
  if (const ChartNode* fill = at_or_below(&properties, "solidFill")) text.color = color_of_children(*fill, context);
  // Spacing is also in hundredths of a point but may be negative: -150 becomes -1.5. Anything
  // beyond 4000 pt either way is left unset.
  if (auto spacing = drawingml::parse_attr_f64(attribute(properties, "spc")); spacing && std::fabs(*spacing) <= 400000)
    text.spacing_pt = *spacing / 100;
  return text;
}

std::optional<ChartTextProperties> read_text_properties(const ChartNode* node, const ChartReadContext& context) {
  if (!node) return std::nullopt;
  const ChartNode* properties = at_or_below(node, "defRPr");
  // An rPr is looked up only when there is no defRPr at all.
  if (!properties) properties = at_or_below(node, "rPr");
  if (!properties) return std::nullopt;
  ChartTextProperties text = read_chart_run_properties(*properties, context);
  if (chart_text_properties_is_empty(text)) return std::nullopt;
  return text;
}

// Tests whether a field is present, not what it holds, so a primary bold of false wins over a
// fallback of true.
ChartTextProperties merge_chart_text_properties(const ChartTextProperties& primary,
                                                const ChartTextProperties& fallback) {
  ChartTextProperties out;
  out.font = primary.font ? primary.font : fallback.font;
  out.size_pt = primary.size_pt ? primary.size_pt : fallback.size_pt;
  out.bold = primary.bold ? primary.bold : fallback.bold;
  out.italic = primary.italic ? primary.italic : fallback.italic;
  out.color = primary.color ? primary.color : fallback.color;
  out.spacing_pt = primary.spacing_pt ? primary.spacing_pt : fallback.spacing_pt;
  return out;
}

// An explicit false for bold or italic counts as set. A field added to ChartTextProperties has to
// be added both here and in the merge above, or it is lost there.
bool chart_text_properties_is_empty(const ChartTextProperties& text) {
  return !text.font && !text.size_pt && !text.bold && !text.italic && !text.color && !text.spacing_pt;
}

std::vector<const ChartNode*> collect_text_elements(const ChartNode& node) {
  std::vector<const ChartNode*> out;
  collect_t(node, 0, out);
  return out;
}

std::optional<std::string> read_chart_text(const ChartNode* node) {
  if (!node) return std::nullopt;
  if (const ChartNode* rich = at_or_below(node, "rich")) {
    std::string joined;
    // Runs are joined with nothing between them, even across paragraphs, and trimming happens only
    // on the whole, so spaces between runs survive.
    for (const ChartNode* t : collect_text_elements(*rich)) joined += node_text(*t);
    std::string_view trimmed = trim_text(joined);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  // Also reached when rich text exists but holds only white space.
  if (const ChartNode* v = at_or_below(node, "v")) {
    std::string text = node_text(*v);
    std::string_view trimmed = trim_text(text);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

std::optional<std::string> read_formula(const ChartNode* node) {
  const ChartNode* f = at_or_below(node, "f");
  if (!f) return std::nullopt;
  std::string text = node_text(*f);
  std::string_view trimmed = trim_text(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<ChartLine> read_chart_line(const ChartNode* shape_properties, const ChartReadContext& context) {
  const ChartNode* ln = first_child(shape_properties, "ln");
  if (!ln) return std::nullopt;
  ChartLine line;
  // noFill and the colour are read independently, so a line can carry both; users of the result
  // should look at none first.
  line.none = has_child(*ln, "noFill");
  if (const ChartNode* fill = first_child(*ln, "solidFill")) line.color = color_of_children(*fill, context);
  // The width stays in EMU, 12700 to the point, with no conversion here.
  line.width_emu = drawingml::parse_attr_f64(attribute(*ln, "w"));
  return line;
}

std::optional<double> read_child_number(const ChartNode& node, std::string_view letter) {
  auto value = child_value(node, letter);
  if (!value) return std::nullopt;
  return strict_decimal(*value);
}

// A missing child, a child without a value and an unknown value all give none alike.
std::optional<bool> read_bool_child(const ChartNode& node, std::string_view local) {
  return flag_text(child_value(node, local));
}

std::optional<std::vector<std::string>> read_gradient_colors(const ChartNode& gradient,
                                                             const ChartReadContext& context) {
  const ChartNode* stops = first_child(gradient, "gsLst");
  if (!stops) return std::nullopt;
  std::vector<std::string> colors;
  for (const ChartNode& stop : stops->children) {
    // Stops after the tenth are not looked at, so an unreadable colour there does not void the
    // gradient. Children other than gs are passed over and do not count.
    if (colors.size() == kMaxGradientStops) break;
    if (stop.local != "gs") continue;
    auto color = color_of_children(stop, context);
    if (!color) return std::nullopt;
    colors.push_back(std::move(*color));
  }
  if (colors.empty()) return std::nullopt;
  return colors;
}

std::string default_series_color(const ChartReadContext& context, uint64_t position) {
  // Positions 0 to 5 give accent1 to accent6, and position 6 starts again at accent1. The default
  // theme is used only when the context has none.
  const std::string accent = "accent" + std::to_string(position % 6 + 1);
  const drawingml::ThemeColorsView fallback = drawingml::default_theme_colors();
  return "#" + drawingml::theme_color_hex(context.theme ? *context.theme : fallback, accent);
}

}  // namespace vmq::pptx::chart

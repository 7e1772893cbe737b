/*
 * Turns model runs into DrawingML run elements and tests whether an old element already says the
 * same. Without a usable old "rPr" the properties are built from the model alone; otherwise a copy
 * is patched, changing only the attributes, fill and Latin font that the model describes. Children
 * are inserted at positions that keep the schema's order, and colours are compared after resolving
 * them against the theme, so an equivalent theme colour is not rewritten as another form.
 */
#include "pptx/write/run_writer.h"

#include <utility>

#include "drawingml/color/color_resolution.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/text/run_properties_reader.h"
#include "pptx/write/drawing_writers.h"
#include "pptx/write/number_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

using drawingml::ColorValue;
using drawingml::ThemeColorsView;

XmlElement element(std::string_view prefix, std::string_view local) { return XmlElement(XmlString(qualified(prefix, local))); }

std::string_view caps_text(TextCaps caps) {
  switch (caps) {
    case TextCaps::None:
      return "none";
    case TextCaps::Small:
      return "small";
    case TextCaps::All:
      return "all";
  }
  return "none";
}

// A false flag is written as "0", which differs from an absent attribute: absence lets the value
// be inherited.
std::string_view flag_text(bool value) { return value ? "1" : "0"; }

// The model's value of each run attribute the writer owns, or none.
struct RunAttribute {
  std::string_view name;
  std::optional<std::string> value;
};

// Lists each owned attribute even when the model has no value, because patching needs the empty
// entries to know which old attributes to remove. Sizes and spacing are scaled to hundredths of a
// point and the baseline to thousandths of a percent, so 18 pt becomes 1800 and 30 % becomes
// 30000.
std::vector<RunAttribute> run_attributes(const RunProperties& p) {
  auto scaled = [](const std::optional<double>& v, double scale) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    return scaled_integer_text(*v, scale);
  };
  auto flag = [](const std::optional<bool>& v) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    return std::string(flag_text(*v));
  };
  std::vector<RunAttribute> out;
  out.push_back({"sz", scaled(p.font_size_pt, 100)});
  out.push_back({"spc", scaled(p.spacing_pt, 100)});
  out.push_back({"baseline", scaled(p.baseline_pct, 1000)});
  out.push_back({"b", flag(p.bold)});
  out.push_back({"i", flag(p.italic)});
  out.push_back({"u", p.underline});
  out.push_back({"cap", p.caps ? std::optional<std::string>(std::string(caps_text(*p.caps))) : std::nullopt});
  return out;
}

// The deck's run colours carry no alpha of the source, so an alpha counts
// only when the model colour names one (a peer's eight hex digits).
std::optional<std::string> compared_hex(const ColorValue* color, const ColorValue* model, const ThemeColorsView* theme) {
  if (model != nullptr && model->alpha) return drawingml::resolve_color_hex_alpha(color, theme);
  return drawingml::resolve_color_hex(color, theme);
}

// Two colours that both resolve to nothing count as equal here, unlike in same_color, which needs
// an actual hexadecimal text.
bool same_resolved(const ColorValue* old_color, const ColorValue* model, const ThemeColorsView* theme) {
  return compared_hex(old_color, model, theme) == compared_hex(model, model, theme);
}

// The old colour says what the model colour says: equal field by field, or
// both resolving to the same hexadecimal text.
bool same_color(const std::optional<ColorValue>& old_color, const ColorValue& model, const ThemeColorsView* theme) {
  if (!old_color) return false;
  // Field equality is tried first, so identical colours match even when neither can be resolved.
  if (*old_color == model) return true;
  const auto old_hex = compared_hex(&*old_color, &model, theme);
  return old_hex && old_hex == compared_hex(&model, &model, theme);
}

// Whether the copy's fill already shows the model colour: its gradient's
// first stop, or (so that typing keeps a theme colour as a theme colour)
// its solid fill.
bool fill_already_shows(const XmlElement& rpr, const ColorValue& model, const ThemeColorsView* theme) {
  // A gradient decides alone: if its first stop differs, a solid fill beside it is not considered.
  if (const XmlElement* gradient = find_child(rpr, "gradFill")) {
    return same_color(read::first_gradient_stop_color(*gradient), model, theme);
  }
  if (const XmlElement* solid = find_child(rpr, "solidFill")) {
    return same_color(read::first_child_color(*solid), model, theme);
  }
  return false;
}

// Gives the index just past the leading children of that name, or 0 when the first child is
// something else. A text node also ends the run.
size_t first_index_not_named(const XmlNodes& children, std::string_view local) {
  size_t i = 0;
  for (; i < children.size(); ++i) {
    const XmlElement* child = children[i].as_element();
    if (child == nullptr || local_name(child->name) != local) break;
  }
  return i;
}

// Gives the child count when none of the names occurs, so an insertion at the result appends.
size_t first_index_named(const XmlNodes& children, std::initializer_list<std::string_view> locals) {
  for (size_t i = 0; i < children.size(); ++i) {
    const XmlElement* child = children[i].as_element();
    if (child == nullptr) continue;
    for (const std::string_view local : locals) {
      if (local_name(child->name) == local) return i;
    }
  }
  return children.size();
}

XmlElement solid_fill(XmlElement color, std::string_view prefix) {
  XmlElement fill = element(prefix, "solidFill");
  fill.children.emplace_back(std::move(color));
  return fill;
}

XmlElement latin(const std::string& typeface, std::string_view prefix) {
  return with_attribute(element(prefix, "latin"), "typeface", typeface);
}

// Builds "rPr" with the fill before the Latin font, as the schema orders them. The language is
// taken from the model only here; a patched copy keeps the one it had.
std::optional<XmlElement> new_run_properties(const RunProperties& properties, std::string_view prefix) {
  XmlElement rpr = element(prefix, "rPr");
  if (properties.language) set_attribute(rpr, "lang", *properties.language);
  for (RunAttribute& attribute : run_attributes(properties)) {
    if (attribute.value) set_attribute_owned(rpr, attribute.name, std::move(*attribute.value));
  }
  if (properties.color) {
    if (std::optional<XmlElement> color = write_color(*properties.color, prefix)) {
      rpr.children.emplace_back(solid_fill(std::move(*color), prefix));
    }
  }
  if (properties.font_family) rpr.children.emplace_back(latin(*properties.font_family, prefix));
  // With nothing to say the element is left out altogether, so no empty "rPr" is written.
  if (rpr.attributes.empty() && rpr.children.empty()) return std::nullopt;
  return rpr;
}

// Edits a copy, so attributes and children not named here survive. Given children ln, effectLst,
// ea and a new colour and font, the fill goes in at index 1 and the font at index 3, giving ln,
// solidFill, effectLst, latin, ea.
XmlElement patched_run_properties(const RunProperties& properties, const XmlElement& old_rpr,
                                  const ThemeColorsView* theme, std::string_view prefix) {
  XmlElement rpr = old_rpr;
  for (RunAttribute& attribute : run_attributes(properties)) {
    if (attribute.value) set_attribute_owned(rpr, attribute.name, std::move(*attribute.value));
    else remove_attribute(rpr, attribute.name);
  }
  if (!properties.color) {
    // No model colour removes only a solid fill; a gradient, picture or pattern fill stays, as the
    // model has no colour to put in its place.
    remove_children_named(rpr.children, {"solidFill"});
  } else if (!fill_already_shows(rpr, *properties.color, theme)) {
    // A run takes a single fill, so every kind is cleared before the new one goes in.
    remove_children_named(rpr.children, {"noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill"});
    if (std::optional<XmlElement> color = write_color(*properties.color, prefix)) {
      // The schema puts the outline "ln" before the fill and effects after it.
      const size_t at = first_index_not_named(rpr.children, "ln");
      rpr.children.emplace(rpr.children.begin() + at, XmlNode(solid_fill(std::move(*color), prefix)));
    }
  }
  // Looked up only after the fill edits, since inserting or removing children can move the others
  // and leave an earlier pointer dangling.
  const XmlElement* old_latin = find_child(rpr, "latin");
  const XmlString* old_typeface = old_latin == nullptr ? nullptr : get_attribute(*old_latin, "typeface");
  const bool latin_unchanged = properties.font_family && old_typeface != nullptr &&
                               old_typeface->view() == *properties.font_family;
  // An unchanged typeface leaves the whole "latin" element alone, including any further attributes
  // it carries.
  if (!latin_unchanged) {
    remove_children_named(rpr.children, {"latin"});
    if (properties.font_family) {
      // These are the children the schema places after "latin"; the new element goes before the
      // first of them, or at the end.
      const size_t at =
          first_index_named(rpr.children, {"ea", "cs", "sym", "hlinkClick", "hlinkMouseOver", "rtl", "extLst"});
      rpr.children.emplace(rpr.children.begin() + at, XmlNode(latin(*properties.font_family, prefix)));
    }
  }
  return rpr;
}

bool same_number(const std::optional<double>& a, const std::optional<double>& b) {
  // Two absent numbers are equal, but an absent one differs from a present one, even from zero.
  if (!a || !b) return !a && !b;
  return *a == *b;  // a NaN is never equal
}

}  // namespace

std::optional<XmlElement> write_run_properties(const RunProperties& properties, bool is_break,
                                               const XmlElement* old_rpr, const ThemeColorsView* theme,
                                               std::string_view prefix) {
  // A break uses its old properties only when they hold a gradient fill; for other breaks,
  // whatever the model does not carry is dropped.
  if (old_rpr == nullptr || (is_break && find_child(*old_rpr, "gradFill") == nullptr)) {
    return new_run_properties(properties, prefix);
  }
  return patched_run_properties(properties, *old_rpr, theme, prefix);
}

XmlElement with_text(XmlElement element, std::string_view text) {
  element.children.emplace_back(std::in_place_type<XmlString>, text);
  return element;
}

// `view.properties` must not be null. "rPr" goes before "t", as the schema requires, and the text
// of a break is ignored.
XmlElement write_run(const RunView& view, const XmlElement* old_rpr, const ThemeColorsView* theme,
                     std::string_view prefix) {
  std::optional<XmlElement> rpr = write_run_properties(*view.properties, view.is_break, old_rpr, theme, prefix);
  XmlElement run = element(prefix, view.is_break ? "br" : "r");
  if (rpr) run.children.emplace_back(std::move(*rpr));
  if (!view.is_break) run.children.emplace_back(with_text(element(prefix, "t"), view.text));
  return run;
}

// A field's text comes from its "t" child just like a run's; without a "t" the result is empty.
std::string run_element_text(const XmlElement& old_run) {
  if (local_name(old_run.name) == "br") return "\n";
  std::string text;
  if (const XmlElement* t = find_child(old_run, "t")) collect_text(*t, text);
  return text;
}

// Runs the cheap tests first: kind, text, numbers, flags, and colour resolution last. The language
// and other properties outside the model are not compared, so a difference there does not cause a
// rewrite.
bool run_element_matches(const XmlElement& old_run, const RunView& view, const ThemeColorsView* theme) {
  // Two breaks match whatever their properties say.
  if (local_name(old_run.name) == "br") return view.is_break;
  if (view.is_break) return false;
  if (run_element_text(old_run) != view.text) return false;
  const RunProperties old = read::read_run_properties(find_child(old_run, "rPr"));
  const RunProperties& model = *view.properties;
  if (!same_number(old.baseline_pct, model.baseline_pct) || !same_number(old.font_size_pt, model.font_size_pt) ||
      !same_number(old.spacing_pt, model.spacing_pt)) {
    return false;
  }
  if (old.bold != model.bold || old.italic != model.italic || old.underline != model.underline ||
      old.caps != model.caps || old.font_family != model.font_family) {
    return false;
  }
  const ColorValue* old_color = old.color ? &*old.color : nullptr;
  const ColorValue* model_color = model.color ? &*model.color : nullptr;
  // Compares what the colours resolve to, so a theme colour matches a plain hexadecimal colour of
  // the same value.
  return same_resolved(old_color, model_color, theme);
}

}  // namespace vmq::pptx::write

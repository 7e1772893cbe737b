// Runs of a rewritten paragraph: run properties built from the model, or
// patched onto a copy of the old run's "rPr" so that everything the model
// does not describe (language, hyperlinks, effects, East Asian fonts)
// survives; and the tests a paragraph rewrite makes on its old runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/text/run_properties.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

// One unit of a paragraph's new content: a piece of a run's text between
// line feeds (never empty), or a line break. `properties` outlives the view.
struct RunView {
  std::string_view text;  // empty for a break
  bool is_break = false;
  const RunProperties* properties = nullptr;
  // In UTF-8 bytes; 1 for a break, which stands for one line feed.
  size_t length() const { return is_break ? 1 : text.size(); }
};

// Colours are compared resolved against `theme` (the built-in scheme when
// null). `old_rpr` is the formatting base, or null.
std::optional<XmlElement> write_run_properties(const RunProperties& properties, bool is_break,
                                               const XmlElement* old_rpr, const drawingml::ThemeColorsView* theme,
                                               std::string_view prefix);

// "r" with its "rPr" and "t", or "br" with its "rPr".
XmlElement write_run(const RunView& view, const XmlElement* old_rpr, const drawingml::ThemeColorsView* theme,
                     std::string_view prefix);

// Whether an old "r", "br" or "fld" already says what the view says.
bool run_element_matches(const XmlElement& old_run, const RunView& view, const drawingml::ThemeColorsView* theme);

// A line feed for "br"; the text of the "t" child otherwise.
std::string run_element_text(const XmlElement& old_run);

// Appends one text node.
XmlElement with_text(XmlElement element, std::string_view text);

}  // namespace vmq::pptx::write

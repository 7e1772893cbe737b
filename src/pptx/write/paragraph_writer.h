// One paragraph of a rewritten text body. A paragraph that existed in the
// source is rebuilt on its own element: its attributes, the properties the
// model does not carry, its end-of-paragraph properties, unchanged runs and
// fields survive, and changed text is written on the formatting of the run
// it was typed into. A paragraph without a source is built from the model.
#pragma once

#include <optional>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/write/namespace_prefixes.h"
#include "pptx/write/save_plan.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

// `source` is taken over; `theme` (null: the built-in scheme) only serves
// colour comparisons. Never fails.
XmlElement write_paragraph(const ParagraphUpdate& update, std::optional<XmlElement> source,
                           const drawingml::ThemeColorsView* theme, const NamespacePrefixes& prefixes);

}  // namespace vmq::pptx::write

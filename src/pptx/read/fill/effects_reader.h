// The outer shadow of an effect list, and a shape's references into the
// theme's style matrix with the flags that make them inapplicable.
#pragma once

#include <optional>
#include <string_view>

#include "drawingml/model/shape_effects.h"
#include "drawingml/model/style_reference.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// None when `parent` ("spPr" or "rPr") has no "effectLst".
std::optional<drawingml::ShapeEffects> read_shape_effects(const XmlElement* parent);
// "sx" / "sy" of an "outerShdw": a 32-bit integer / 100000, else 1.0.
double read_shadow_scale(const XmlElement& outer_shadow, std::string_view name);
drawingml::StyleReference read_style_reference(const XmlElement& reference);
std::optional<drawingml::ShapeStyle> read_shape_style(const XmlElement* style, const XmlElement* sp_pr);

}  // namespace vmq::pptx::read

// Colour maps of masters, layouts and slides, and the typefaces of a theme's
// major and minor fonts.
#pragma once

#include <optional>

#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::load {

// The attributes of a "clrMap" or "overrideClrMapping" element that differ
// from the usual mapping, under the long role names ("tx1" -> "text1").
ColorMap read_color_map(const XmlElement& element);

// The override of a slide or layout: present whenever the root's "clrMapOvr"
// holds an "overrideClrMapping" (even an empty one), else none.
std::optional<ColorMap> read_color_map_override(const XmlElement& root);

// A "majorFont" or "minorFont" element's typefaces.
ThemeFont read_theme_font(const XmlElement& element);

}  // namespace vmq::pptx::load

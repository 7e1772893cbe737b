// Paragraph formatting ("pPr", "defPPr", "lvlNpPr") into ParagraphProperties,
// and a list style's level elements into its nine slots.
#pragma once

#include <optional>

#include "pptx/model/text/bullet.h"
#include "pptx/model/text/paragraph_properties.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// Level 0 and every other field absent for a null element.
ParagraphProperties read_paragraph_properties(const XmlElement* element);
// read_paragraph_properties into a default record the caller holds where it belongs.
void read_paragraph_properties_into(const XmlElement& element, ParagraphProperties& properties);
// Empty when no child is a level element "lvl1pPr" .. "lvl9pPr"; else nine.
ListStyleLevels read_list_style_levels(const XmlElement* element);
// "spcPct" or "spcPts" among the children of "lnSpc", "spcBef" or "spcAft".
std::optional<LineSpacing> read_text_spacing(const XmlElement& spacing);

// Most tab stops a paragraph keeps (the smallest positions win).
inline constexpr size_t kMaxTabStops = 64;

}  // namespace vmq::pptx::read

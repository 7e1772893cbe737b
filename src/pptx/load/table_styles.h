// The table styles part of a package, and the built-in styles.
#pragma once

#include <string_view>

#include "drawingml/model/table_style.h"
#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The part the first "/tableStyles" presentation relationship names, else
// "ppt/tableStyles.xml"; an absent part gives an empty list.
opc::PackageResult<drawingml::TableStyleList> read_table_styles_part(const opc::PartLookup& lookup,
                                                                     const Relationships& presentation_relationships,
                                                                     ParseBudget& budget);

// The root of a table-style list; never fails.
drawingml::TableStyleList read_table_styles(const XmlElement& root);

// The built-in style with exactly this id (braces and case included), built
// once on first use.
const drawingml::TableStyle* builtin_table_style(std::string_view style_id);
const drawingml::TableStyleList& builtin_table_styles();

}  // namespace vmq::pptx::load

// The chart parts the graphic frames of slides, layouts and masters refer
// to, each read once per theme it is shown under. Never fails: a chart that
// cannot be found, parsed or read is left out (its frame keeps its
// reference and draws a placeholder).
#pragma once

#include <vector>

#include "opc/package/package_entries.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Each chart part is parsed under `limits` as given, with a budget of its
// own, except for the XML events: one allowance, starting at
// max_xml_events, is shared by all chart parts and debited after every
// parse, failed or not.
std::vector<ChartPart> load_chart_parts(const opc::PartLookup& parts, const PptxPackage& package,
                                        const ParseLimits& limits);

}  // namespace vmq::pptx::load

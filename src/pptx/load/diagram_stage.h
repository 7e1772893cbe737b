// Diagram drawing parts: the laid-out shapes of the diagrams on slides.
#pragma once

#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/package_records.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The drawing parts the slides' relationships name, byte order, each once.
std::vector<std::string> collect_diagram_drawing_paths(const std::vector<SlideRecord>& slides,
                                                       const RelationshipMap& relationships);

// Parses each drawing part that exists and holds a "spTree", in the order
// given. A part that is malformed or unsafe is left out and what its parse
// counted is given back to the budget, so no later part pays for it. A
// broken package-wide limit is not forgiven: it fails the load naming the
// drawing part.
opc::PackageResult<std::vector<std::string>> load_diagram_drawings(const std::vector<std::string>& paths,
                                                                   const opc::PartLookup& lookup,
                                                                   ParseBudget& budget);

}  // namespace vmq::pptx::load

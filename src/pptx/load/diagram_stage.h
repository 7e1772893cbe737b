// Diagram drawing parts: the laid-out shapes of the diagrams on slides.
#pragma once

#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The drawing parts the diagram frames of the slides' shape trees name
// (groups included), byte order, each once. Layouts and masters are not
// walked.
std::vector<std::string> collect_diagram_drawing_paths(const std::vector<Slide>& slides);

// Reads the first "spTree" of each drawing part that exists, in the order
// given. A part that is malformed or unsafe, has no "spTree" or yields no
// shapes is left out, and what it counted is given back to the budget so no
// later part pays for it. A broken package-wide limit is not forgiven: it
// fails the load naming the drawing part, rather than dropping the drawing
// as if nothing had happened.
opc::PackageResult<std::vector<DiagramDrawing>> load_diagram_drawings(const std::vector<std::string>& paths,
                                                                      const opc::PartLookup& lookup,
                                                                      const RelationshipMap& relationships,
                                                                      ParseBudget& budget);

}  // namespace vmq::pptx::load

// The presentation part: slide size, first slide number, the slide list in
// presentation order, the slide-master list and the default text style.
#pragma once

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The part the first "/officeDocument" package relationship resolves to, else
// "ppt/presentation.xml". A slide whose relationship id is unknown or
// external fails with "missing required PPTX part slide relationship {id}".
opc::PackageResult<Presentation> read_presentation(const opc::PartLookup& lookup,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget);

}  // namespace vmq::pptx::load

// The comments hookup: the comment reader over the slides in presentation
// order, with the shared budget; its authors, comments and flavour go into
// the package unchanged.
#pragma once

#include "opc/package/package_entries.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Needs `package.presentation` and `package.relationships` read.
PackageStatus read_package_comments(const opc::PartLookup& lookup, PptxPackage& package, ParseBudget& budget);

}  // namespace vmq::pptx::load

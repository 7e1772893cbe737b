// Slide masters and slide layouts: the parts the presentation (for masters)
// or the masters (for layouts) name come first, then every other part of the
// folder; a named part the package lacks fails the load.
#pragma once

#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/load_pool.h"
#include "pptx/load/part_access.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

struct MasterStageResult {
  std::vector<SlideMaster> masters;
  bool with_connectors = false;
};

struct LayoutStageResult {
  std::vector<SlideLayout> layouts;
  bool with_connectors = false;
};

opc::PackageResult<MasterStageResult> read_slide_masters(const std::vector<std::string>& master_part_paths,
                                                         const opc::PackageEntries& entries,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget, LoadPool* pool = nullptr);

opc::PackageResult<LayoutStageResult> read_slide_layouts(const std::vector<SlideMaster>& masters,
                                                         const opc::PackageEntries& entries,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget, LoadPool* pool = nullptr);

}  // namespace vmq::pptx::load

// Slides, masters, layouts and themes: four stages read one after another
// under the shared budget. Which parts each reads is known from the
// relationships alone; the first failure ends the read.
#pragma once

#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/master_layout_stage.h"
#include "pptx/load/part_access.h"
#include "pptx/load/slide_stage.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

struct SlidePartStagesResult {
  SlideStageResult slides;
  MasterStageResult masters;
  LayoutStageResult layouts;
  std::vector<ThemePart> themes;
};

// `master_part_paths` are the masters the presentation names.
opc::PackageResult<SlidePartStagesResult> read_slide_part_stages(const std::vector<SlideReference>& slides,
                                                                 const std::vector<std::string>& master_part_paths,
                                                                 const opc::PackageEntries& entries,
                                                                 const RelationshipMap& relationships,
                                                                 ParseBudget& budget);

}  // namespace vmq::pptx::load

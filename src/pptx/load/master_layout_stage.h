// Slide masters and slide layouts: the parts the presentation (for masters)
// or the masters (for layouts) name come first, then every other part of the
// folder; a named part the package lacks fails the load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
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

// What one master or layout part gives its stage.
template <typename Record>
struct PartRead {
  Record record;
  bool with_connectors = false;
};

// The master parts read, in order: those the presentation names, then the
// rest of the folder.
std::vector<std::string> master_part_paths_to_read(const std::vector<std::string>& named,
                                                   const opc::PackageEntries& entries);
// The layout parts read after these masters: those they name (in master
// order), then the rest of the folder. Only relationships decide them, so
// they are known before any master is read.
std::vector<std::string> layout_part_paths_to_read(const std::vector<std::string>& master_paths,
                                                   const opc::PackageEntries& entries,
                                                   const RelationshipMap& relationships);
// A master's layouts and theme, from its own relationships.
std::vector<std::string> master_layout_paths(const Relationships& own);
std::optional<std::string> master_theme_path(const Relationships& own);

opc::PackageResult<PartRead<SlideMaster>> read_master(const std::string& path, const opc::PackageEntries& entries,
                                                      const RelationshipMap& relationships, ParseBudget& budget);
opc::PackageResult<PartRead<SlideLayout>> read_layout(const std::string& path, const opc::PackageEntries& entries,
                                                      const RelationshipMap& relationships, ParseBudget& budget);

// The stage results from the reads of every part in order.
MasterStageResult take_master_reads(std::vector<PartRead<SlideMaster>>& reads);
LayoutStageResult take_layout_reads(std::vector<PartRead<SlideLayout>>& reads);

}  // namespace vmq::pptx::load

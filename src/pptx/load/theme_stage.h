// Themes: the ones the masters name, then every other part under
// "ppt/theme/". Everything a theme leaves out takes the default scheme and
// fonts, so colour and font resolution always find twelve colours and two
// fonts.
#pragma once

#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/package_records.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

opc::PackageResult<std::vector<ThemeRecord>> read_themes(const std::vector<SlideMasterRecord>& masters,
                                                         const opc::PackageEntries& entries,
                                                         ParseBudget& budget);

// One parsed theme part.
ThemeRecord read_theme(const XmlElement& root, std::string part_path);

}  // namespace vmq::pptx::load

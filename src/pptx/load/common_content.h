// The content slides, layouts and masters share: the "cSld" name, the
// background in its three forms and the shape tree, read by the content
// reader under the shared budget into the record.
#pragma once

#include <string_view>

#include "pptx/load/part_access.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Fails only with the content reader's resource-limit error.
PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, Slide& slide);
PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, SlideLayout& layout);
PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, SlideMaster& master);

}  // namespace vmq::pptx::load

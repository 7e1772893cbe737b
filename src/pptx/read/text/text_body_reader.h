// A DrawingML text body ("txBody") into a TextBody: body properties, list
// style and paragraphs of runs, breaks and fields. Paragraphs and runs are
// charged to the package-wide budget; that is its only failure.
#pragma once

#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/model/text/text_body.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::read {

opc::PackageResult<TextBody> read_text_body(const XmlElement& tx_body, ParseBudget& budget, std::string_view part_path);

}  // namespace vmq::pptx::read

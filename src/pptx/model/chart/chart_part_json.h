// JSON form of a chart part: "partPath", "themePartPath" (always, null
// when absent) and "chart".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/chart/chart_json.h"
#include "pptx/model/chart/chart_part.h"

VMQ_JSON_DECLARE(vmq::pptx::ChartPart)

namespace vmq::pptx {

void write_chart_part(const ChartPart& part, std::string& out);
// The charts list, as one array.
void write_chart_parts(const std::vector<ChartPart>& parts, std::string& out);
json::Result<std::vector<ChartPart>> read_chart_parts_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx

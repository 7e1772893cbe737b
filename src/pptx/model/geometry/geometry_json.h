// JSON forms of custom geometry paths and adjust values. Adjust values are
// written in ascending byte order of the guide names, each value in the
// model's float form: {"adj1":0.25,"adj10":0.5,"adj2":0.75}.
#pragma once

#include <string>
#include <string_view>

#include "drawingml/model/geometry_path_json.h"
#include "json/codec.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/geometry/custom_geometry_path.h"

VMQ_JSON_DECLARE(vmq::pptx::CustomGeometryPath)

namespace vmq::pptx {

void write_adjust_values(const AdjustValues& values, std::string& out);
// Reads a shape row's "adjustValuesJson" text: one JSON object, nothing else.
json::Result<AdjustValues> read_adjust_values_json(std::string_view text);

}  // namespace vmq::pptx

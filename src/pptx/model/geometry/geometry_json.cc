#include "pptx/model/geometry/geometry_json.h"

#include "json/describe.h"

namespace px = vmq::pptx;

namespace vmq::json {

template <>
struct Describe<px::CustomGeometryPath> {
  using T = px::CustomGeometryPath;
  static constexpr auto shape = record<T>("CustomGeometryPath",
      field("commands", &T::commands),
      field("noFill", &T::no_fill).defaulted().skip_if_false(),
      field("noStroke", &T::no_stroke).defaulted().skip_if_false());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::CustomGeometryPath)

namespace vmq::pptx {

void write_adjust_values(const AdjustValues& values, std::string& out) { json::append_json(out, values); }

json::Result<AdjustValues> read_adjust_values_json(std::string_view text) {
  return json::from_text<AdjustValues>(text);
}

}  // namespace vmq::pptx

/*
 * Describes a chart part as a JSON record and reads and writes single parts or whole lists through
 * that description.
 */
#include "pptx/model/chart/chart_part_json.h"

#include "json/describe.h"

namespace px = vmq::pptx;

namespace vmq::json {

template <>
struct Describe<px::ChartPart> {
  using T = px::ChartPart;
  // No member is defaulted, so an array form needs all three. The chart itself goes through the
  // ChartSpace codec.
  static constexpr auto shape = record<T>("ChartPart",
      field("partPath", &T::part_path),
      field("themePartPath", &T::theme_part_path),
      field("chart", &T::chart));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::ChartPart)

namespace vmq::pptx {

void write_chart_part(const ChartPart& part, std::string& out) { json::append_json(out, part); }
void write_chart_parts(const std::vector<ChartPart>& parts, std::string& out) { json::append_json(out, parts); }

json::Result<std::vector<ChartPart>> read_chart_parts_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ChartPart>>(bytes);
}

}  // namespace vmq::pptx

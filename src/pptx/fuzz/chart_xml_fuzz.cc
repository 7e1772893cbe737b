// Reads arbitrary bytes as a chart part: XML under the fuzz limits, the
// chart element tree, the chart space reader. Whatever it reads must write a
// text that reads back into an equal chart and writes back identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "drawingml/theme_defaults/default_scheme.h"
#include "fuzz_limits.h"
#include "pptx/model/chart/chart_json.h"
#include "pptx/read/chart/chart_node.h"
#include "pptx/read/chart/chart_space_reader.h"
#include "pptx/xml/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vmq::pptx::ParseLimits limits = vmq::pptx::fuzzing::package_limits();
  vmq::pptx::ParseBudget budget(limits);
  auto parsed = vmq::pptx::parse_xml_part(std::string_view(reinterpret_cast<const char*>(data), size),
                                          "ppt/charts/chart1.xml", budget);
  auto* root = std::get_if<vmq::pptx::XmlElement>(&parsed);
  if (!root) return 0;
  const vmq::pptx::chart::ChartNode tree = vmq::pptx::chart::build_chart_tree(*root);
  auto space = vmq::pptx::chart::read_chart_space(tree, vmq::drawingml::default_theme_colors());
  if (!space) return 0;
  const std::string written = vmq::json::to_json(*space);
  auto read = vmq::pptx::read_chart_space_json_bytes(written);
  if (!read.ok()) std::abort();
  const std::string again = vmq::json::to_json(*read);
  auto third = vmq::pptx::read_chart_space_json_bytes(again);
  if (!third.ok() || !(*third == *read)) std::abort();
  if (vmq::json::to_json(*third) != again) std::abort();
  return 0;
}

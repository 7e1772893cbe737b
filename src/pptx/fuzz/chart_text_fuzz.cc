// Reads arbitrary bytes as a list of chart parts. Whatever reads must write
// a text that reads back into equal records and writes back identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pptx/model/chart/chart_part_json.h"

namespace {

std::string write_list(const std::vector<vmq::pptx::ChartPart>& parts) {
  std::string out = "[";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ",";
    vmq::pptx::write_chart_part(parts[i], out);
  }
  return out + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto first = vmq::pptx::read_chart_parts_json_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok()) {
    if (first.error().text().empty()) std::abort();  // every refusal says why
    return 0;
  }
  const std::string written = write_list(*first);
  auto second = vmq::pptx::read_chart_parts_json_bytes(written);
  if (!second.ok()) std::abort();
  if (*second != *first) std::abort();
  if (write_list(*second) != written) std::abort();
  return 0;
}

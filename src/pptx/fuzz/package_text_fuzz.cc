// Reads arbitrary bytes as package text. Whatever reads must write a text
// that reads back into the same records and writes back identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pptx/model/package/pptx_package_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto first = vmq::pptx::package_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok()) {
    if (first.error().text().empty()) std::abort();  // every refusal says why
    return 0;
  }
  std::string written;
  vmq::pptx::write_pptx_package(*first, written);
  auto second = vmq::pptx::package_from_json(written);
  if (!second.ok()) std::abort();
  if (!second->same_content(*first)) std::abort();
  std::string rewritten;
  vmq::pptx::write_pptx_package(*second, rewritten);
  if (rewritten != written) std::abort();
  return 0;
}

// Reads arbitrary bytes as structured content: what reads must write a
// text that reads back to the same record and writes the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "edit/structured/content/content_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::edit;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto read = read_structured_content(input);
  if (!read.ok()) return 0;
  std::string text = content_json_text(*read);
  auto again = read_structured_content(text);
  if (!again.ok() || !(*again == *read) || content_json_text(*again) != text) std::abort();
  return 0;
}

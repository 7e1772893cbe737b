// Exports arbitrary bytes as a deck with every include on, at the largest
// and the smallest byte limits and one block: whatever exports must fit its
// limit, be the same on a second run, and read back to a record that
// writes the very same text.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "edit/structured/content/content_json.h"
#include "edit/structured/structured_export.h"

namespace {

void check(std::span<const uint8_t> bytes, vmq::edit::PptxExportOptions options, uint64_t max_bytes) {
  using namespace vmq::edit;
  BytesExportOutcome first = export_from_bytes(bytes, options);
  const auto* content = std::get_if<PptxStructuredContent>(&first);
  if (!content) return;
  std::string text = content_json_text(*content);
  if (text.size() > max_bytes) std::abort();
  BytesExportOutcome second = export_from_bytes(bytes, options);
  const auto* again = std::get_if<PptxStructuredContent>(&second);
  if (!again || content_json_text(*again) != text) std::abort();
  auto read = read_structured_content(text);
  if (!read.ok()) {
    // Only documents nested past the reader's budget may fail to read back.
    if (read.error().message.find("recursion limit exceeded") == std::string::npos) std::abort();
    return;
  }
  if (content_json_text(*read) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  vmq::edit::PptxExportOptions all;
  all.includeHiddenSlides = all.includeHiddenShapes = all.includeNotes = all.includeComments = true;
  vmq::edit::PptxExportOptions largest = all;
  largest.maxBytes = 67108864;
  largest.maxBlocks = 1000000;
  check(bytes, largest, 67108864);
  vmq::edit::PptxExportOptions smallest = all;
  smallest.maxBytes = 1024;
  check(bytes, smallest, 1024);
  vmq::edit::PptxExportOptions one_block = all;
  one_block.maxBlocks = 1;
  check(bytes, one_block, 8388608);
  return 0;
}

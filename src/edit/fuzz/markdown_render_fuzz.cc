// Reads arbitrary bytes as structured content and renders what reads as
// Markdown at the default and the smallest limit: the text fits its limit
// and every listed marker stands in it exactly once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "edit/structured/content/content_json.h"
#include "edit/structured/markdown/markdown_render.h"

namespace {

size_t occurrences(std::string_view text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::edit;
  auto content = read_structured_content(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!content.ok()) return 0;
  for (uint32_t limit : {8388608u, 1024u}) {
    auto result = render_markdown(*content, limit);
    const auto* rendered = std::get_if<MarkdownExport>(&result);
    if (!rendered) continue;
    if (rendered->markdown.size() > limit) std::abort();
    for (const MarkdownAnchor& anchor : rendered->anchors) {
      if (occurrences(rendered->markdown, "<!-- " + anchor.marker + " -->") != 1) std::abort();
    }
  }
  return 0;
}

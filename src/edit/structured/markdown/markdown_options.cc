// The Markdown options: an object whose only key is "maxBytes", or an array
// of at most that one value.
#include "edit/structured/markdown/markdown_options.h"

#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::edit::PptxMarkdownOptions> {
  using T = vmq::edit::PptxMarkdownOptions;
  static constexpr auto shape = record<T>("PptxMarkdownOptions", field("maxBytes", &T::maxBytes).defaulted()).strict();
};
VMQ_JSON_DEFINE(vmq::edit::PptxMarkdownOptions)

namespace vmq::edit {

json::Result<PptxMarkdownOptions> read_markdown_options(std::string_view text) {
  return json::from_bytes<PptxMarkdownOptions>(text);
}

}  // namespace vmq::edit

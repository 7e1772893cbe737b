#include "pptx/read/source_index/child_positions.h"
#include "pptx/read/source_index/shape_source_indexer.h"

namespace vmq::pptx::read {

ElementPath join_element_path(const ElementPath& path, std::initializer_list<uint32_t> extra) {
  ElementPath joined;
  joined.reserve(path.size() + extra.size());
  joined.insert(joined.end(), path.begin(), path.end());
  joined.insert(joined.end(), extra.begin(), extra.end());
  return joined;
}

void index_paragraph_inline_elements(const XmlNodes& body_children, const ElementPath& body_path,
                                     const StorySource& story, std::vector<InlineElementEntry>& out) {
  uint32_t body_index = 0;
  uint64_t paragraph_ordinal = 0;
  for (const XmlNode& body_node : body_children) {
    const XmlElement* paragraph = body_node.as_element();
    if (!paragraph) continue;
    const uint32_t paragraph_index = body_index++;
    if (local_part(paragraph->name) != "p") continue;
    const uint64_t ordinal = paragraph_ordinal++;
    uint64_t runs_before = 0;
    for_each_indexed_child(*paragraph, [&](const XmlElement& child, uint32_t child_index) {
      const std::string_view local = local_part(child.name);
      if (local == "r" || local == "br" || local == "fld") {
        ++runs_before;
      } else if (local != "pPr" && local != "endParaRPr") {
        out.push_back(InlineElementEntry{story, join_element_path(body_path, {paragraph_index, child_index}),
                                         recorded_element_name(child), ordinal, runs_before});
      }
    });
  }
}

}  // namespace vmq::pptx::read

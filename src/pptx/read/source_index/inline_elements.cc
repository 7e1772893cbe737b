#include "pptx/read/source_index/child_positions.h"
#include "pptx/read/source_index/shape_source_indexer.h"

#include <utility>

namespace vmq::pptx::read {

ElementPath join_element_path(const ElementPath& path, std::initializer_list<uint32_t> extra) {
  ElementPath joined;
  joined.reserve(path.size() + extra.size());
  joined.insert(joined.end(), path.begin(), path.end());
  joined.insert(joined.end(), extra.begin(), extra.end());
  return joined;
}

void index_paragraph_inline_elements(const XmlNodes& body_children, const ElementPath& owner_path,
                                     std::initializer_list<uint32_t> body_steps, const StorySource& story,
                                     std::vector<InlineElementEntry>& out) {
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
        ElementPath path;
        path.reserve(owner_path.size() + body_steps.size() + 2);
        path.insert(path.end(), owner_path.begin(), owner_path.end());
        path.insert(path.end(), body_steps.begin(), body_steps.end());
        path.push_back(paragraph_index);
        path.push_back(child_index);
        out.push_back(InlineElementEntry{story, std::move(path), recorded_element_name(child), ordinal, runs_before});
      }
    });
  }
}

}  // namespace vmq::pptx::read

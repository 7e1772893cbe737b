#include "pptx/model/package/layout_chain.h"

#include <algorithm>

namespace vmq::pptx {
namespace {

template <typename Part>
const Part* first_with_path(const std::vector<Part>& parts, std::string_view path) {
  auto found = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.part_path == path; });
  return found == parts.end() ? nullptr : &*found;
}

template <typename Part>
const Part* first_of(const std::vector<Part>& parts) {
  return parts.empty() ? nullptr : &parts.front();
}

const SlideMaster* master_of(const PptxPackage& package, const SlideLayout& layout) {
  if (layout.master_part_path) {
    if (const auto* named = first_with_path(package.masters, *layout.master_part_path)) return named;
  }
  for (const auto& master : package.masters) {
    const auto& listed = master.layout_part_paths;
    if (std::find(listed.begin(), listed.end(), layout.part_path) != listed.end()) return &master;
  }
  return first_of(package.masters);
}

}  // namespace

LayoutChain resolve_layout_chain(const PptxPackage& package, std::optional<std::string_view> slide_part_path,
                                 std::optional<std::string_view> layout_part_path) {
  LayoutChain chain;
  if (slide_part_path) chain.slide = first_with_path(package.slides, *slide_part_path);

  std::optional<std::string_view> layout_path = layout_part_path;
  if (!layout_path && chain.slide && chain.slide->layout_part_path) layout_path = *chain.slide->layout_part_path;
  if (layout_path) chain.layout = first_with_path(package.layouts, *layout_path);
  if (!chain.layout) chain.layout = first_of(package.layouts);

  chain.master = chain.layout ? master_of(package, *chain.layout) : first_of(package.masters);
  return chain;
}

}  // namespace vmq::pptx

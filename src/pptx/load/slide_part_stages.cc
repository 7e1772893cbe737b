#include "pptx/load/slide_part_stages.h"

#include <optional>
#include <variant>

#include "pptx/load/theme_stage.h"

namespace vmq::pptx::load {

namespace {

// The parts of the master, layout and theme stages, in the order each reads them.
struct StageParts {
  std::vector<std::string> masters;
  std::vector<std::string> layouts;
  std::vector<std::string> themes;
};

StageParts stage_parts(const std::vector<std::string>& master_part_paths, const opc::PackageEntries& entries,
                       const RelationshipMap& relationships) {
  StageParts parts;
  parts.masters = master_part_paths_to_read(master_part_paths, entries);
  parts.layouts = layout_part_paths_to_read(parts.masters, entries, relationships);
  std::vector<std::string> named_themes;
  for (const std::string& master : parts.masters) {
    if (auto theme = master_theme_path(relationships_of(relationships, master))) named_themes.push_back(*theme);
  }
  parts.themes = theme_part_paths_to_read(named_themes, entries);
  return parts;
}

// Reads every item of `items` in order with `read`, into `out`; the first
// error ends the reads and is returned.
template <typename Item, typename Out, typename Read>
std::optional<opc::PackageError> read_each(const std::vector<Item>& items, std::vector<Out>& out, Read&& read) {
  out.reserve(items.size());
  for (const Item& item : items) {
    opc::PackageResult<Out> result = read(item);
    if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
    out.push_back(std::move(std::get<Out>(result)));
  }
  return std::nullopt;
}

}  // namespace

opc::PackageResult<SlidePartStagesResult> read_slide_part_stages(const std::vector<SlideReference>& slides,
                                                                 const std::vector<std::string>& master_part_paths,
                                                                 const opc::PackageEntries& entries,
                                                                 const RelationshipMap& relationships,
                                                                 ParseBudget& budget) {
  const StageParts parts = stage_parts(master_part_paths, entries, relationships);
  std::vector<SlideRead> slide_reads;
  std::vector<PartRead<SlideMaster>> master_reads;
  std::vector<PartRead<SlideLayout>> layout_reads;
  SlidePartStagesResult result;
  if (auto error = read_each(slides, slide_reads, [&](const SlideReference& slide) {
        return read_slide(slide, entries.lookup, relationships, budget);
      }))
    return std::move(*error);
  if (auto error = read_each(parts.masters, master_reads, [&](const std::string& path) {
        return read_master(path, entries, relationships, budget);
      }))
    return std::move(*error);
  if (auto error = read_each(parts.layouts, layout_reads, [&](const std::string& path) {
        return read_layout(path, entries, relationships, budget);
      }))
    return std::move(*error);
  if (auto error = read_each(parts.themes, result.themes, [&](const std::string& path) {
        return read_theme_part(path, entries, relationships, budget);
      }))
    return std::move(*error);
  result.slides = take_slide_reads(slide_reads);
  result.masters = take_master_reads(master_reads);
  result.layouts = take_layout_reads(layout_reads);
  return result;
}

}  // namespace vmq::pptx::load

#include "pptx/load/slide_part_stages.h"

#include <variant>

#include "pptx/load/parts_in_order.h"
#include "pptx/load/theme_stage.h"

namespace vmq::pptx::load {

namespace {

using PartOutcome = std::variant<SlideRead, PartRead<SlideMaster>, PartRead<SlideLayout>, ThemePart>;

// The parts of the four stages as one list in stage order.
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

template <typename Read>
opc::PackageResult<PartOutcome> as_outcome(opc::PackageResult<Read>&& result) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
  return PartOutcome(std::move(std::get<Read>(result)));
}

}  // namespace

opc::PackageResult<SlidePartStagesResult> read_slide_part_stages(const std::vector<SlideReference>& slides,
                                                                 const std::vector<std::string>& master_part_paths,
                                                                 const opc::PackageEntries& entries,
                                                                 const RelationshipMap& relationships,
                                                                 ParseBudget& budget, LoadPool* pool) {
  const StageParts parts = stage_parts(master_part_paths, entries, relationships);
  const size_t masters_from = slides.size();
  const size_t layouts_from = masters_from + parts.masters.size();
  const size_t themes_from = layouts_from + parts.layouts.size();
  const size_t count = themes_from + parts.themes.size();

  auto path_of = [&](size_t index) -> const std::string& {
    if (index < masters_from) return slides[index].part_path;
    if (index < layouts_from) return parts.masters[index - masters_from];
    if (index < themes_from) return parts.layouts[index - layouts_from];
    return parts.themes[index - themes_from];
  };
  auto read = [&](size_t index, ParseBudget& part_budget) -> opc::PackageResult<PartOutcome> {
    if (index < masters_from)
      return as_outcome(read_slide(slides[index], entries.lookup, relationships, part_budget, pool));
    if (index < layouts_from)
      return as_outcome(read_master(path_of(index), entries, relationships, part_budget));
    if (index < themes_from)
      return as_outcome(read_layout(path_of(index), entries, relationships, part_budget));
    return as_outcome(read_theme_part(path_of(index), entries, relationships, part_budget));
  };
  auto outcomes = read_parts_in_order<PartOutcome>(pool, count, budget, read, [&](size_t index) {
    return part_size(entries.lookup, path_of(index));
  });
  if (auto* error = std::get_if<opc::PackageError>(&outcomes)) return std::move(*error);

  std::vector<PartOutcome>& all = std::get<std::vector<PartOutcome>>(outcomes);
  std::vector<SlideRead> slide_reads;
  std::vector<PartRead<SlideMaster>> master_reads;
  std::vector<PartRead<SlideLayout>> layout_reads;
  SlidePartStagesResult result;
  slide_reads.reserve(slides.size());
  for (PartOutcome& outcome : all) {
    if (auto* slide = std::get_if<SlideRead>(&outcome)) {
      slide_reads.push_back(std::move(*slide));
    } else if (auto* master = std::get_if<PartRead<SlideMaster>>(&outcome)) {
      master_reads.push_back(std::move(*master));
    } else if (auto* layout = std::get_if<PartRead<SlideLayout>>(&outcome)) {
      layout_reads.push_back(std::move(*layout));
    } else {
      result.themes.push_back(std::move(std::get<ThemePart>(outcome)));
    }
  }
  result.slides = take_slide_reads(slide_reads);
  result.masters = take_master_reads(master_reads);
  result.layouts = take_layout_reads(layout_reads);
  return result;
}

}  // namespace vmq::pptx::load

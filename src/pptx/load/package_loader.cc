#include "pptx/load/package_loader.h"

#include <algorithm>
#include <optional>

#include "opc/package/package_entries.h"
#include "pptx/load/comment_stage.h"
#include "pptx/load/content_types.h"
#include "pptx/load/diagram_stage.h"
#include "pptx/load/load_pool.h"
#include "pptx/load/part_access.h"
#include "pptx/load/parts_in_order.h"
#include "pptx/load/presentation_stage.h"
#include "pptx/load/relationships.h"
#include "pptx/load/slide_part_stages.h"
#include "pptx/load/table_styles.h"

namespace vmq::pptx::load {

namespace {

// Moves the value out of `result` into `out`, or gives back its error.
template <typename T>
std::optional<opc::PackageError> take(opc::PackageResult<T>&& result, T& out) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
  out = std::move(std::get<T>(result));
  return std::nullopt;
}

}  // namespace

opc::PackageResult<PptxPackage> parse_package(std::span<const uint8_t> bytes, const ParseLimits& limits,
                                              const LoadOptions& options) {
  return parse_shared_package(opc::SharedBytes::copy_of(bytes), limits, options);
}

opc::PackageResult<PptxPackage> parse_package(std::shared_ptr<const std::vector<uint8_t>> source,
                                              const ParseLimits& limits, const LoadOptions& options) {
  return parse_shared_package(opc::SharedBytes::of(std::move(source)), limits, options);
}

opc::PackageResult<PptxPackage> parse_shared_package(opc::SharedBytes source, const ParseLimits& limits,
                                                     const LoadOptions& options) {
  opc::PackageEntries entries;
  EntryReadRunner entry_runner(options);
  if (auto error = take(opc::read_shared_package_entries(source, &entry_runner), entries)) return std::move(*error);
  ParseBudget budget(limits);
  PptxPackage package;
  std::optional<LoadPool> pool;
  if (const unsigned threads = threads_for(options, entries.parts)) pool.emplace(threads);
  LoadPool* workers = pool ? &*pool : nullptr;

  if (auto error = take(read_relationships(entries.parts, budget, workers), package.relationships))
    return std::move(*error);
  if (auto error = take(read_presentation(entries.lookup, package.relationships, budget), package.presentation))
    return std::move(*error);

  const Relationships& presentation_relationships =
      relationships_of(package.relationships, package.presentation.part_path);
  auto read_styles = [&](ParseBudget& part_budget) {
    return read_table_styles_part(entries.lookup, presentation_relationships, part_budget);
  };
  auto read_types = [&](ParseBudget& part_budget) { return read_content_types(entries.lookup, part_budget); };
  auto read_stages = [&] {
    return read_slide_part_stages(package.presentation.slides, package.presentation.master_part_paths, entries,
                                  package.relationships, budget, workers);
  };
  // With workers, the table styles and content types (single parts read in
  // turn further on) are read ahead on one of them while this thread reads
  // the slide parts; each is taken in its turn below.
  std::optional<ReadAhead<drawingml::TableStyleList>> styles_ahead;
  std::optional<ReadAhead<ContentTypes>> types_ahead;
  std::optional<opc::PackageResult<SlidePartStagesResult>> stages_read;
  if (workers && workers->threads() > 1) {
    workers->run(2, [&](size_t task) {
      if (task == 0) {
        stages_read.emplace(read_stages());
        return;
      }
      // Whatever goes wrong here is met again in turn, where it belongs.
      try {
        styles_ahead.emplace(read_ahead<drawingml::TableStyleList>(limits, read_styles));
        types_ahead.emplace(read_ahead<ContentTypes>(limits, read_types));
      } catch (...) {
        styles_ahead.reset();
        types_ahead.reset();
      }
    });
  } else {
    stages_read.emplace(read_stages());
  }
  SlidePartStagesResult stages;
  if (auto error = take(std::move(*stages_read), stages)) return std::move(*error);
  package.slides = std::move(stages.slides.slides);
  package.notes_index = std::move(stages.slides.notes_index);
  package.shape_locators = std::move(stages.slides.shape_locators);
  package.masters = std::move(stages.masters.masters);
  package.layouts = std::move(stages.layouts.layouts);
  package.themes = std::move(stages.themes);
  const bool with_connectors =
      stages.slides.with_connectors || stages.masters.with_connectors || stages.layouts.with_connectors;
  package.shape_elements =
      with_connectors ? ShapeElementCounts::WithConnectors : ShapeElementCounts::WithoutConnectors;

  if (auto error = take(take_in_turn(styles_ahead, budget, read_styles), package.table_styles))
    return std::move(*error);

  // Charts: the chart reader hooks in here with the limits themselves (a
  // fresh budget per chart part); until it does, "charts" stays empty and
  // the graphic frames keep their chart references.

  if (auto error = read_package_comments(entries.lookup, package, budget)) return std::move(*error);

  ContentTypes content_types;
  if (auto error = take(take_in_turn(types_ahead, budget, read_types), content_types)) return std::move(*error);

  std::vector<std::string> drawing_paths = collect_diagram_drawing_paths(package.slides);
  if (auto error = take(load_diagram_drawings(drawing_paths, entries.lookup, package.relationships, budget),
                        package.diagram_drawings))
    return std::move(*error);

  package.media = collect_media_parts(entries.parts, content_types);
  package.source_bytes = std::move(source);
  package.source_parts = std::move(entries.parts);
  return package;
}

}  // namespace vmq::pptx::load

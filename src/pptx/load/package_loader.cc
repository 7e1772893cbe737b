/*
 * Runs the load stages one after another and assembles the package from what they return. Both
 * parse_package overloads only wrap their input as shared bytes and leave the work to
 * parse_shared_package. The order follows the data: relationships lead to the presentation, its
 * slide and master lists lead to the slide parts, and the slides read there lead to the diagram
 * drawings. One budget runs through the XML stages except the charts. The entries serve lookups
 * throughout and are moved into the package at the end.
 */
#include "pptx/load/package_loader.h"

#include <optional>

#include "opc/package/package_entries.h"
#include "pptx/load/chart_stage.h"
#include "pptx/load/comment_stage.h"
#include "pptx/load/content_types.h"
#include "pptx/load/diagram_stage.h"
#include "pptx/load/part_access.h"
#include "pptx/load/presentation_stage.h"
#include "pptx/load/relationships.h"
#include "pptx/load/slide_part_stages.h"
#include "pptx/load/table_styles.h"

namespace vmq::pptx::load {

namespace {

// Moves the value out of `result` into `out`, or gives back its error.
template <typename T>
std::optional<opc::PackageError> take(opc::PackageResult<T>&& result, T& out) {
  // On an error `out` is not touched, so a caller sees either the whole value or the one it had
  // before.
  if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
  out = std::move(std::get<T>(result));
  return std::nullopt;
}

}  // namespace

opc::PackageResult<PptxPackage> parse_package(std::span<const uint8_t> bytes, const ParseLimits& limits) {
  return parse_shared_package(opc::SharedBytes::copy_of(bytes), limits);
}

opc::PackageResult<PptxPackage> parse_package(std::shared_ptr<const std::vector<uint8_t>> source,
                                              const ParseLimits& limits) {
  return parse_shared_package(opc::SharedBytes::of(std::move(source)), limits);
}

// The package is a local until the final return, so a failing stage discards everything read so
// far and the caller gets the error alone.
opc::PackageResult<PptxPackage> parse_shared_package(opc::SharedBytes source, const ParseLimits& limits) {
  opc::PackageEntries entries;
  // `source` is passed on without a move because the package takes it over at the end.
  if (auto error = take(opc::read_shared_package_entries(source), entries)) return std::move(*error);
  // Created after the container has been read, so the budget counts the stages from here on and
  // not that step.
  ParseBudget budget(limits);
  PptxPackage package;

  // Has to be the first stage, since the later ones find their parts through this map.
  if (auto error = take(read_relationships(entries.parts, budget), package.relationships))
    return std::move(*error);
  if (auto error = take(read_presentation(entries.lookup, package.relationships, budget), package.presentation))
    return std::move(*error);

  // Held apart from the package because the results have to be split up: the records go to
  // separate fields, and the three connector flags are merged into one value.
  SlidePartStagesResult stages;
  if (auto error = take(read_slide_part_stages(package.presentation.slides, package.presentation.master_part_paths,
                                               entries, package.relationships, budget),
                        stages))
    return std::move(*error);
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

  // Looked up by the presentation's part path, so this cannot move ahead of the presentation
  // stage.
  const Relationships& presentation_relationships =
      relationships_of(package.relationships, package.presentation.part_path);
  if (auto error = take(read_table_styles_part(entries.lookup, presentation_relationships, budget),
                        package.table_styles))
    return std::move(*error);

  // Charts are read under the limits themselves, not the package budget:
  // each part has its own, and only the XML events are shared among them.
  package.charts = load_chart_parts(entries.lookup, package, limits);

  // Needs no take() because this stage writes its results into the package itself and returns just
  // an error or nothing.
  if (auto error = read_package_comments(entries.lookup, package, budget)) return std::move(*error);

  // Kept local, as only the media parts collected below use it. The prefix limits the overrides;
  // defaults are kept for every extension listed.
  ContentTypes content_types;
  if (auto error = take(read_content_types(entries.lookup, budget, kMediaPartPrefix), content_types))
    return std::move(*error);

  // Walks the slides in the package, so it must come after they have been moved there from
  // `stages`.
  std::vector<std::string> drawing_paths = collect_diagram_drawing_paths(package.slides);
  if (auto error = take(load_diagram_drawings(drawing_paths, entries.lookup, package.relationships, budget),
                        package.diagram_drawings))
    return std::move(*error);

  package.media = collect_media_parts(entries.parts, content_types);
  package.source_bytes = std::move(source);
  package.source_parts = std::move(entries.parts);
  // The entries' parts are given away only just before this, since the lookups and the media
  // collection read them until then; a stage added later belongs above that move.
  return package;
}

}  // namespace vmq::pptx::load

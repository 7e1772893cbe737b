// The shape export: one slide's shape rows (and, recursively, a group's
// members) into ExportShape records, with their stories, tables, object
// placeholders and the source elements the model does not represent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/layout/layout_chain.h"
#include "edit/structured/walk/export_walk_state.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/source_index/shape_source_index.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

inline constexpr uint32_t kMaxExportShapeDepth = 64;

// What the walk knows of the slide being exported.
struct SlideSourceContext {
  std::optional<std::string> part;  // with its hash known
  std::string part_sha256;
  std::optional<uint32_t> sld_id;
  std::string slide_id;
  const pptx::SlideRecord* slide_record = nullptr;
  std::optional<std::string> source_part_path;  // the row's, hash or not
  const ExportSlideShapes* shapes = nullptr;    // what the shape rows are read against
  LayoutChain chain;
};

// One level of a shape tree.
struct ShapeLevelContext {
  std::string parent_id;
  std::optional<std::string> id_prefix;
  const std::vector<pptx::ForeignElementEntry>* foreign = nullptr;
  const std::vector<pptx::ShapeNode>* model_nodes = nullptr;
  const std::vector<pptx::ShapeSourceEntry>* source_entries = nullptr;
  bool hidden = false;
};

std::optional<SourceProvenance> make_source_provenance(const SlideSourceContext& slide,
                                                       const std::vector<uint32_t>& path,
                                                       std::optional<uint32_t> source_id);

// Exports the shapes `shape_ids` of one level into `out`. Success also when
// the walk stopped at its limits.
EditStatus walk_shape(ExportWalkState& state, std::vector<ExportShape>& out, const std::vector<std::string>& shape_ids,
                      const SlideSourceContext& slide, const ShapeLevelContext& level, uint32_t depth);

// The shape's source position: the rest of `id` after `prefix` as an
// unsigned decimal (an optional leading "+", digits only, no overflow).
std::optional<uint64_t> source_position(std::string_view id, std::string_view prefix);

}  // namespace vmq::edit

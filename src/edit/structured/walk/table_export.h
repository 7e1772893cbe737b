// The table of a graphic frame, row by row: streamed from a document's
// stored JSON, or read from a snapshot's table. Grid and row spans, the
// origins of merged-away cells and the cells' stories, each row and cell
// charged before it is added.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/structured/walk/shape_export.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

inline constexpr uint64_t kMaxMergeTests = 1'000'000;

// `payload` holds a table (its JSON, or its data).
EditStatus export_table(ExportWalkState& state, ExportShape& shape, const ExportFramePayload& payload,
                        const pptx::ShapeRecord& record, const std::vector<std::string>& story_ids,
                        const pptx::ShapeSourceEntry* entry, const SlideSourceContext& slide);

}  // namespace vmq::edit

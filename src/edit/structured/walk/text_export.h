// The text stories of exported shapes and table cells: each story projected
// onto its UTF-16 text by the engine, then cut into paragraphs and runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/structured/walk/shape_export.h"
#include "pptx/model/source_index/shape_source_index.h"
#include "pptx/model/text/text_body.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

struct StoryProjection;

// Exports the shape's stories (in the row's order) into `shape.stories`.
EditStatus export_shape_stories(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord& record,
                                const std::vector<std::string>& story_ids, const SlideSourceContext& slide,
                                const pptx::ShapeSourceEntry* entry, const pptx::TextBody* model_body);

// A table cell's story, read and projected before the cell is charged;
// `story` is none when the cell exports none.
struct CellStory {
  std::optional<ExportStory> story;
  std::string story_id;  // the deck's
  std::vector<const pptx::InlineElementEntry*> inline_elements;
  std::shared_ptr<const pptx::StoryView> view;
  std::shared_ptr<const StoryProjection> projection;
};
EditResult<CellStory> prepare_cell_story(ExportWalkState& state, const std::string& cell_id,
                                         const std::string& story_id, const pptx::ShapeRecord& record,
                                         const pptx::ShapeSourceEntry* entry, const SlideSourceContext& slide,
                                         uint64_t row, uint64_t column);
// Fills the paragraphs of an admitted cell story from the cell's own body.
void fill_cell_story(ExportWalkState& state, ExportStory& story, const CellStory& prepared,
                     const pptx::TextBody& cell_body, const SlideSourceContext& slide,
                     const pptx::ShapeRecord& record);

}  // namespace vmq::edit

// Stories need the engine's text projection to be anchored; until the
// export reads it, shapes and cells are exported without their stories.
#include "edit/structured/walk/text_export.h"

namespace vmq::edit {

EditStatus export_shape_stories(ExportWalkState&, ExportShape&, const pptx::ShapeRecord&,
                                const std::vector<std::string>&, const SlideSourceContext&,
                                const pptx::ShapeSourceEntry*, const pptx::TextBody*) {
  return std::nullopt;
}

EditResult<CellStory> prepare_cell_story(ExportWalkState&, const std::string&, const std::string&,
                                         const pptx::ShapeRecord&, const pptx::ShapeSourceEntry*,
                                         const SlideSourceContext&, uint64_t, uint64_t) {
  return CellStory{};
}

void fill_cell_story(ExportWalkState&, ExportStory&, const CellStory&, const pptx::TextBody&) {}

}  // namespace vmq::edit

// Reading shape trees again after a change, taking over from an earlier
// read of the same rows what the change left alone, instead of parsing it
// again: the merge gate reads a touched table or group this way.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "edit/shapes/shape_record.h"

namespace vmq::edit {

// For a shape id, the graphic-frame payload read before, when the row's
// "graphicJson" is as it was; for a story id, the story read before, when
// the story is as it was. Null when there is none. What is handed out is
// taken by the read: its content moved from, its id left.
struct EarlierReads {
  std::function<std::optional<pptx::GraphicFrameData>*(std::string_view shape_id)> graphic;
  std::function<pptx::StoryView*(std::string_view story_id)> story;
};

// read_shape_record_tree, taking over what `earlier` hands out.
EditResult<ShapeRecord> read_shape_record_tree_again(const crdt::MapRef& shapes, const crdt::MapRef& stories,
                                                     std::string_view shape_id, ShapeChain& chain,
                                                     const pptx::Theme& theme, ShapeReadBudget& budget,
                                                     CheckedStories* checked, const EarlierReads& earlier,
                                                     GraphicParses* parses = nullptr);

}  // namespace vmq::edit

// Reading shape trees again after a change, taking over from an earlier
// read of the same rows what the change left alone, instead of parsing it
// again: the merge gate reads a touched table or group this way, and a
// proposal's rehearsal a shape tree whose rows an edit wrote.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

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

// An earlier read of a shape tree, handing out the graphic payloads of the
// rows `graphic_kept` keeps and the stories `story_kept` keeps (each asked
// by id once, when the tree is indexed). Each part goes out once (a forged
// deck may list one row or story twice). The tree must outlive the reads
// and is left in part moved from.
class EarlierTree {
 public:
  using Keeps = std::function<bool(std::string_view id)>;
  EarlierTree(ShapeRecord& before, const Keeps& graphic_kept, const Keeps& story_kept);
  EarlierTree(const EarlierTree&) = delete;
  EarlierTree& operator=(const EarlierTree&) = delete;

  const EarlierReads& reads() const { return reads_; }

 private:
  void index(ShapeRecord& record, const Keeps& graphic_kept, const Keeps& story_kept);

  std::unordered_map<std::string_view, std::optional<pptx::GraphicFrameData>*> graphics_;
  std::unordered_map<std::string_view, pptx::StoryView*> stories_;
  EarlierReads reads_;
};

// read_shape_record_tree, taking over what `earlier` hands out.
EditResult<ShapeRecord> read_shape_record_tree_again(const crdt::MapRef& shapes, const crdt::MapRef& stories,
                                                     std::string_view shape_id, ShapeChain& chain,
                                                     const pptx::Theme& theme, ShapeReadBudget& budget,
                                                     CheckedStories* checked, const EarlierReads& earlier,
                                                     GraphicParses* parses = nullptr);

}  // namespace vmq::edit

// ShapeRecord: a shape of the live deck read back from its row in
// "pptx:shapes", as every reader of the deck sees it (snapshots, the
// Python records, render and export input, proposal previews). A record
// owns all its values, so it outlives the reads that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "crdt/types/types.h"
#include "drawingml/model/blip_effect.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "edit/error/edit_error.h"
#include "edit/rows/row_values.h"
#include "edit/stories/story_view.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/shape/placeholder.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

class GraphicParses;

// The records are the deck's view records, which their JSON writers take
// as they are.
using InheritedTransform = pptx::InheritedTransform;
using PendingMedia = pptx::PendingMedia;
using ShapeRecord = pptx::ShapeRecord;

// One row on its own, with the ids its "textStories" and "children" list.
struct ShapeRowRead {
  ShapeRecord record;
  std::vector<std::string> storyIds;
  std::vector<std::string> childIds;
};

// Reads the row stored under `shape_id`; colours resolve against `theme`.
EditResult<ShapeRowRead> read_shape_row(const crdt::MapRef& shapes, std::string_view shape_id,
                                        const pptx::Theme& theme);
// The same read of a row already found: `row` is the map stored under `shape_id`.
EditResult<ShapeRowRead> read_found_shape_row(const crdt::MapRef& row, std::string_view shape_id,
                                              const pptx::Theme& theme);

// Records one read may build in all. Rows come from peers, and a row listed
// as a child of several groups is read once per listing, so a small
// hostile document could otherwise make a read grow exponentially.
class ShapeReadBudget {
 public:
  explicit ShapeReadBudget(uint64_t records) : left_(records), limit_(records) {}
  // The budget for reading a document whose "pptx:shapes" holds `rows`.
  static ShapeReadBudget for_rows(uint64_t rows);
  bool take() {
    if (left_ == 0) return false;
    --left_;
    return true;
  }
  uint64_t limit() const { return limit_; }
  uint64_t left() const { return left_; }

 private:
  uint64_t left_;
  uint64_t limit_;
};

// The ids of the shapes being read, from the top-level shape down to the
// current one: the caller starts an empty chain per top-level shape.
using ShapeChain = std::set<std::string, std::less<>>;

// The stories a read has already checked and read, by their text's branch:
// a later check of every story of the document can pass over them.
using CheckedStories = std::unordered_set<const crdt::Branch*>;

// The row with its stories, its children (recursively, at most 128 levels
// deep, no cycles), its graphic-frame payload and its pending media. Each
// story read is added to `checked` when given; graphic-frame payloads are
// read through `parses` when given.
EditResult<ShapeRecord> read_shape_record_tree(const crdt::MapRef& shapes, const crdt::MapRef& stories,
                                               std::string_view shape_id, ShapeChain& chain,
                                               const pptx::Theme& theme, ShapeReadBudget& budget,
                                               CheckedStories* checked = nullptr, GraphicParses* parses = nullptr);

}  // namespace vmq::edit

// The frame a placeholder row without a size of its own takes before a frame
// edit, so the edit starts from where the shape is seen: the whole frame of
// the placeholder shape it inherits from, or only that shape's size when
// the row's source shape has a transform of its own. Worked out first and
// written together with the edit's own values, so a refused edit writes
// nothing.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"
#include "edit/rows/row_values.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

// Frame keys to write into a shape row, each once, in the order first set.
class FrameWrites {
 public:
  void set(std::string_view key, crdt::Any value);
  void set_rect(const ShapeRect& rect);
  void write(crdt::MapRef& row, crdt::Transaction& txn) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string_view, crdt::Any>> entries_;
};

// The row's frame after materialising (a row with a positive size is read
// as it is), with the keys materialising writes added to `writes`. Fails
// before anything is written: a frame that does not read, a placeholder text
// that does not parse, a source id outside the u32 range, a missing slide.
EditResult<ShapeRect> materialize_inherited_transform(EditSession& session, crdt::Transaction& txn,
                                                      std::string_view slide_id, const crdt::MapRef& row,
                                                      FrameWrites& writes);

}  // namespace vmq::edit

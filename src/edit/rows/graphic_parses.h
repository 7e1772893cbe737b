// Graphic-frame payloads parsed from shape rows, each kept with the text it
// was parsed from. A table's "graphicJson" is by far the longest text a row
// holds, and staging reads the same rows again and again (the fork, the
// rehearsal, the next batch) while no text step writes it: a read of a row
// whose text is byte for byte the kept one takes a copy of the kept parse.
// Parsing is a pure function of the text, so the copy is exactly what parsing
// would give; a text that does not parse is never kept, and fails again.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "crdt/types/types.h"
#include "edit/error/edit_error.h"
#include "pptx/model/graphic/graphic_frame_data.h"

namespace vmq::edit {

class GraphicParses {
 public:
  // Shorter texts parse about as fast as they are looked up and copied.
  static constexpr size_t kKeptFrom = 1024;

  // get_graphic_json of `row`, the row stored under `shape_id`.
  EditResult<std::optional<pptx::GraphicFrameData>> read(const crdt::MapRef& row, std::string_view shape_id);

  // Drops the parses no read asked for since the last call, so what stays
  // kept is bounded by the rows one staging reads.
  void drop_unused();

  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    std::string text;
    pptx::GraphicFrameData parsed;
    bool used = true;
  };
  std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace vmq::edit

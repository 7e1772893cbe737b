/*
 * Reads a shape row's graphic payload through a cache keyed by shape id, and sweeps that cache by
 * a used mark. A read sets the mark; the sweep erases unmarked entries and clears the mark on the
 * rest.
 */
#include "edit/rows/graphic_parses.h"

#include <utility>

#include "edit/rows/json_columns.h"
#include "edit/rows/row_values.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {

EditResult<std::optional<pptx::GraphicFrameData>> GraphicParses::read(const crdt::MapRef& row,
                                                                      std::string_view shape_id) {
  std::optional<crdt::Any> scratch;
  auto text = map_view_string(row, "graphicJson", scratch);
  if (!text) return std::optional<pptx::GraphicFrameData>();
  const bool keep = text->size() >= kKeptFrom;
  if (keep) {
    // The id alone is not enough: the text must match too, so a rewritten row misses and is parsed
    // again.
    if (auto found = kept_.find(shape_id); found != kept_.end() && found->second.text == *text) {
      found->second.used = true;
      return std::optional<pptx::GraphicFrameData>(found->second.parsed);
    }
  }
  auto parsed = parse_column_text(*text, pptx::read_graphic_frame_data_json);
  if (!parsed) return parsed.error();
  // Replaces an outdated entry for the shape. A new entry starts as used, so it survives the next
  // sweep and falls at the one after unless read in between.
  if (keep) kept_.insert_or_assign(std::string(shape_id), Kept{std::string(*text), *parsed});
  return std::optional<pptx::GraphicFrameData>(std::move(*parsed));
}

void GraphicParses::drop_unused() {
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (!it->second.used) {
      it = kept_.erase(it);
      continue;
    }
    it->second.used = false;
    ++it;
  }
}

}  // namespace vmq::edit

// Offsets in a story's text: UTF-16 units, every embedded value (a
// paragraph mark) one unit. The story as its unformatted delta, walked once
// per edit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"
#include "edit/stories/stored_text.h"

namespace vmq::edit {

// The units of one delta chunk.
uint64_t chunk_units(const crdt::DeltaChunk& chunk);

// Offsets of the story's embedded values, in order.
std::vector<uint64_t> mark_offsets(const std::vector<crdt::DeltaChunk>& delta);

// Whether `offset` falls on the second unit of a surrogate pair.
bool splits_surrogate_pair(const std::vector<crdt::DeltaChunk>& delta, uint64_t offset);

// InvalidText "range offsets must not split a surrogate pair" when one of
// the offsets does (checked after the range checks).
EditStatus check_pair_boundaries(const std::vector<crdt::DeltaChunk>& delta, uint64_t start, uint64_t end);

// Where text or a mark goes into a story: its text and unformatted delta, looked up
// inside the edit's transaction, with the final mark's offset.
struct InsertionPoint {
  crdt::TextRef story;
  std::vector<crdt::DeltaChunk> delta;
  uint32_t limit = 0;
};
// StoryNotFound, deck state for malformed marks, IndexOutOfRange (index,
// limit) past the final mark, then the surrogate check at `index`.
EditResult<InsertionPoint> insertion_point(crdt::Transaction& txn, std::string_view story_id, uint32_t index);

// IndexOutOfRange (the larger bound, the length) for a range that is
// reversed or ends past the story.
EditStatus check_story_range(uint32_t start, uint32_t end, uint64_t length);

}  // namespace vmq::edit

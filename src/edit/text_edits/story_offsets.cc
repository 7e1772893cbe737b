#include "edit/text_edits/story_offsets.h"

#include <algorithm>

#include "edit/stories/story_reader.h"

namespace vmq::edit {

uint64_t chunk_units(const crdt::DeltaChunk& chunk) {
  return chunk.kind == crdt::DeltaChunk::Kind::Text ? utf16_length(chunk.text) : 1;
}

std::vector<uint64_t> mark_offsets(const std::vector<crdt::DeltaChunk>& delta) {
  std::vector<uint64_t> marks;
  uint64_t offset = 0;
  for (const auto& chunk : delta) {
    if (chunk.kind != crdt::DeltaChunk::Kind::Text) marks.push_back(offset);
    offset += chunk_units(chunk);
  }
  return marks;
}

bool splits_surrogate_pair(const std::vector<crdt::DeltaChunk>& delta, uint64_t offset) {
  // Stored text never holds half a pair (the document replaces one), so a
  // pair lies inside one text chunk.
  uint64_t at = 0;
  for (const auto& chunk : delta) {
    const uint64_t units = chunk_units(chunk);
    if (offset <= at) return false;
    if (offset < at + units && chunk.kind == crdt::DeltaChunk::Kind::Text) {
      uint64_t unit = at;
      for (unsigned char byte : chunk.text) {
        if ((byte & 0xC0) == 0x80) continue;
        if (byte >= 0xF0) {
          if (offset == unit + 1) return true;
          unit += 2;
        } else {
          unit += 1;
        }
        if (unit > offset) return false;
      }
      return false;
    }
    at += units;
  }
  return false;
}

EditStatus check_pair_boundaries(const std::vector<crdt::DeltaChunk>& delta, uint64_t start, uint64_t end) {
  if (splits_surrogate_pair(delta, start) || (end != start && splits_surrogate_pair(delta, end))) {
    return EditError::with_text(EditErrorKind::InvalidText, "range offsets must not split a surrogate pair");
  }
  return std::nullopt;
}

EditResult<InsertionPoint> insertion_point(crdt::Transaction& txn, std::string_view story_id, uint32_t index) {
  auto story = story_text_mut(txn, story_id);
  if (!story) return story.error();
  InsertionPoint point{*story, story->plain_delta(), 0};
  auto limit = final_pilcrow_offset(point.story, point.delta);
  if (!limit) return limit.error();
  if (index > *limit) return EditError::index_out_of_range(index, *limit);
  if (auto failed = check_pair_boundaries(point.delta, index, index)) return *failed;
  point.limit = *limit;
  return point;
}

EditStatus check_story_range(uint32_t start, uint32_t end, uint64_t length) {
  if (end < start || end > length) {
    const uint64_t clamped = std::min<uint64_t>(length, UINT32_MAX);
    return EditError::index_out_of_range(std::max(start, end), static_cast<uint32_t>(clamped));
  }
  return std::nullopt;
}

}  // namespace vmq::edit

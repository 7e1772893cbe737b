#include <algorithm>
#include <array>

#include "edit/ops/edit_transaction.h"
#include "edit/stories/story_format.h"
#include "edit/stories/story_reader.h"
#include "edit/style/message_values.h"
#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

bool is_paragraph_alignment(std::string_view name) {
  constexpr std::array<std::string_view, 7> kNames = {"l", "ctr", "r", "just", "justLow", "dist", "thaiDist"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

EditResult<TextEdit> set_paragraph_alignment(EditSession& session, OriginKind origin, std::string_view story_id,
                                             uint32_t start, uint32_t end,
                                             const std::optional<std::string>& alignment) {
  if (alignment && !is_paragraph_alignment(*alignment)) {
    return EditError::with_text(EditErrorKind::InvalidText, "unrecognized paragraph alignment " + quoted_text(*alignment));
  }
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<TextEdit> {
    auto story = story_text_mut(edit.txn(), story_id);
    if (!story) return story.error();
    const uint64_t length = story->length();
    if (auto failed = check_story_range(start, end, length)) return *failed;
    const auto delta = story->plain_delta();
    if (auto failed = check_pair_boundaries(delta, start, end)) return *failed;
    std::string text = story_range_text(delta, start, end);
    // A position past the final mark lies in the last paragraph.
    const uint64_t anchor = std::min<uint64_t>(start, length == 0 ? 0 : length - 1);
    std::vector<crdt::MapRef> selected;
    uint64_t offset = 0;
    uint64_t paragraph_start = 0;
    for (const auto& chunk : delta) {
      if (chunk.kind == crdt::DeltaChunk::Kind::Text) {
        offset += chunk_units(chunk);
        continue;
      }
      const uint64_t mark = offset++;
      const bool touched = mark >= anchor && (paragraph_start < end || (end == anchor && paragraph_start <= anchor));
      paragraph_start = mark + 1;
      if (!touched || chunk.kind != crdt::DeltaChunk::Kind::Shared || chunk.shared == nullptr ||
          chunk.shared->ref != crdt::TypeRef::Map) {
        continue;
      }
      selected.emplace_back(story->doc(), chunk.shared);
    }
    for (auto& mark : selected) {
      if (alignment) {
        mark.set(edit.txn(), kMarkAlignment, crdt::Any::string(*alignment));
      } else if (mark.contains(kMarkAlignment)) {
        mark.remove(edit.txn(), kMarkAlignment);
      }
    }
    return TextEdit{std::string(story_id), start, end, std::move(text)};
  });
}

}  // namespace vmq::edit

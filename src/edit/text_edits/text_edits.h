// Single edits of a story's text, each in one write transaction (run_edit).
// Offsets count UTF-16 units, every paragraph mark one; a range is
// [start, end). Every check comes before the first write, so a refused edit
// leaves the story as it was. No offset may fall inside a surrogate pair.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/ops/edit_records.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"
#include "edit/stories/story_view.h"
#include "edit/style/text_style.h"
#include "edit/style/text_style_patch.h"

namespace vmq::edit {

// Inserts `text` at `index` (at most the final mark's offset) as one run
// carrying exactly `style`; line feeds stay characters of the run. The text
// and the style are checked before the transaction opens.
EditResult<TextEdit> insert_text_at(EditSession& session, OriginKind origin, std::string_view story_id,
                                    uint32_t index, std::string_view text, const TextStyle& style);

// Removes [start, end), which may hold no paragraph mark; the result holds
// the removed text.
EditResult<TextEdit> delete_text_range(EditSession& session, OriginKind origin, std::string_view story_id,
                                       uint32_t start, uint32_t end);

// Lays the patch's set members over the characters of [start, end); marks
// are never formatted.
EditResult<TextEdit> format_text_range(EditSession& session, OriginKind origin, std::string_view story_id,
                                       uint32_t start, uint32_t end, const TextStylePatch& patch);

// Sets (or, without a name, removes) the alignment of every paragraph the
// range touches; an empty range names the paragraph it lies in.
EditResult<TextEdit> set_paragraph_alignment(EditSession& session, OriginKind origin, std::string_view story_id,
                                             uint32_t start, uint32_t end,
                                             const std::optional<std::string>& alignment);

// A new paragraph mark at `index`: the text before it becomes a paragraph
// of its own with a new id, level 0 and no alignment or bullet. The result
// is (index, index + 1, "\n").
EditResult<TextEdit> insert_paragraph_break(EditSession& session, OriginKind origin, std::string_view story_id,
                                            uint32_t index);

// The style of the run holding the unit at `offset`; at a paragraph's end,
// its last run's; before any run, the empty style.
TextStyle style_at_offset(const StoryView& story, uint32_t offset);

// One of "l", "ctr", "r", "just", "justLow", "dist", "thaiDist".
bool is_paragraph_alignment(std::string_view name);

}  // namespace vmq::edit

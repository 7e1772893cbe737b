// Reading stories back. Stories may come from peers, so every reader checks
// the marks first and treats attribute values of unexpected kinds as unset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "edit/error/edit_error.h"
#include "edit/stories/story_view.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/text/text_paragraph.h"

namespace vmq::edit {

// The story's text, or StoryNotFound (no stories root, no entry, or an
// entry that is not a text).
EditResult<crdt::TextRef> story_text(crdt::Doc& doc, std::string_view story_id);
EditResult<crdt::TextRef> story_text_mut(crdt::Transaction& txn, std::string_view story_id);

// Every embedded map is a pilcrow and the last unit is one (or the story is
// empty); else deck state naming the story.
EditStatus check_story_marks(const crdt::TextRef& story, std::string_view story_id);
// As check_story_marks (naming the story "requested"); the offset of the
// final mark, 0 for an empty story. Insertions may not go past it.
EditResult<uint32_t> final_pilcrow_offset(const crdt::TextRef& story);
// The same over the story's delta, already read.
EditResult<uint32_t> final_pilcrow_offset(const crdt::TextRef& story, const std::vector<crdt::DeltaChunk>& delta);

// The story as paragraphs of runs; one delta string is one run.
EditResult<StoryView> read_story_runs(const crdt::TextRef& story, std::string_view story_id);

// The characters inside [start, end) in UTF-16 units; marks add none, and a
// range edge inside a surrogate pair gives U+FFFD for the half it takes.
std::string story_range_text(const crdt::TextRef& story, uint32_t start, uint32_t end);
std::string story_range_text(const std::vector<crdt::DeltaChunk>& delta, uint32_t start, uint32_t end);

// What read_story_runs gives for a story that write_story wrote from these
// paragraphs and theme.
EditResult<StoryView> story_view_of_paragraphs(std::string_view story_id,
                                               const std::vector<pptx::TextParagraph>& paragraphs,
                                               const pptx::Theme& theme);
EditResult<StoryView> story_view_of_paragraphs(std::string_view story_id,
                                               const std::vector<pptx::TextParagraph>& paragraphs,
                                               const drawingml::ThemeColorsView& colors);

}  // namespace vmq::edit

// Writing stories: the text of one shape or table cell as CRDT text whose
// runs carry the nine style attributes and whose paragraphs each end in an
// embedded paragraph mark (a shared map with "_kind" "pilcrow").
// All writers run inside the caller's write transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "edit/error/edit_error.h"
#include "edit/style/text_style.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/text/text_paragraph.h"

namespace vmq::edit {

// "para:{story id}:{position}", the id write_story gives each paragraph.
std::string story_paragraph_id(std::string_view story_id, uint64_t position);

// Writes a whole text body as a new story under `stories` (replacing any
// value under the id). Runs with empty text write nothing; a body without
// paragraphs becomes one empty paragraph.
EditStatus write_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                       const std::vector<pptx::TextParagraph>& paragraphs, const pptx::Theme& theme);
// The same with the theme's colours already seen through the colour map in
// force (pptx::theme_colors_view with a slide's map, no copy of the theme).
EditStatus write_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                       const std::vector<pptx::TextParagraph>& paragraphs, const drawingml::ThemeColorsView& colors);

// Inserts `text` at `offset` (UTF-16 units; callers keep it within the
// story) carrying exactly `style`.
void insert_styled_run(crdt::TextRef story, crdt::Transaction& txn, uint32_t offset, std::string_view text,
                       const TextStyle& style);

// Appends one paragraph mark at the end of the story.
void insert_paragraph_mark(crdt::TextRef story, crdt::Transaction& txn, std::string_view paragraph_id,
                           const std::optional<std::string>& alignment, uint32_t level,
                           const std::optional<std::string>& bullet_json);

// A new story of one paragraph holding `text` in `style` (validated by the
// caller).
void create_one_paragraph_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                                std::string_view paragraph_id, std::string_view text, const TextStyle& style);

}  // namespace vmq::edit

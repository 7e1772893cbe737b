// StoryProjection: a story as plain UTF-16 text with one record per
// paragraph. Paragraphs are joined by one line feed standing where the
// story holds each paragraph mark but the last, so a position in the
// projection is the same position in the story. Batch targets, read-outs,
// searches and the structured export all address text through it.
//
// Each paragraph that came from the package is matched back to its package
// paragraph ("para:{story}:{index}") so that its text fields can be located
// in the current text: a field whose text an edit touched cannot be kept
// when the deck is saved, and such a paragraph is not editable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/snapshot/deck_snapshot.h"
#include "pptx/model/text/text_body.h"

namespace vmq::edit {

struct FieldRange {
  std::optional<std::string> fieldType;
  uint32_t start = 0;
  uint32_t end = 0;
  bool operator==(const FieldRange&) const = default;
};

struct ProjectedParagraph {
  std::string id;
  uint32_t start = 0;  // [start, end) is the text; end is where the mark stands
  uint32_t end = 0;
  std::vector<uint32_t> lineBreaks;  // positions of U+000A inside [start, end)
  std::vector<FieldRange> fields;    // absolute positions, in run order
  std::optional<std::string> alignment;
  bool editable = true;
  bool operator==(const ProjectedParagraph&) const = default;
};

struct StoryProjection {
  std::u16string text;
  std::vector<ProjectedParagraph> paragraphs;
  // What it was built from; they outlive the projection.
  const SlideRecord* slide = nullptr;
  const ShapeRecord* shape = nullptr;
  const StoryView* story = nullptr;

  uint32_t length() const { return static_cast<uint32_t>(text.size()); }
};

// The projection of one of the shape's stories, or InvalidDeckState whose
// text is "story {} holds content its text projection cannot address" when
// the story's recorded length is not its paragraphs' text plus one unit
// per mark. `package_slides` may be empty (no package counterparts then).
EditResult<StoryProjection> resolve_text_targets(const std::vector<pptx::Slide>& package_slides,
                                                 const SlideRecord& slide, const ShapeRecord& shape,
                                                 const StoryView& story);
inline EditResult<StoryProjection> project_story_text(const std::vector<pptx::Slide>& package_slides,
                                                      const SlideRecord& slide, const ShapeRecord& shape,
                                                      const StoryView& story) {
  return resolve_text_targets(package_slides, slide, shape, story);
}

// The package text body the story came from: the slide's source part, the
// shape at the index path of its id with the row's source id, and its text
// body ("story:{shape}:0") or table cell ("story:{shape}:table:{r}:{c}").
const pptx::TextBody* model_text_body_of_story(const std::vector<pptx::Slide>& package_slides,
                                               const SlideRecord& slide, const ShapeRecord& shape,
                                               std::string_view story_id);

// The package paragraph "para:{story_id}:{index}" names, or null.
const pptx::TextParagraph* find_paragraph_by_id(const std::vector<pptx::TextParagraph>& paragraphs,
                                                std::string_view story_id, std::string_view paragraph_id);

// Byte lengths (p, s) of the longest common prefix of the two texts and of
// the longest common suffix of what follows it in each, both in whole
// characters; the suffix never reaches into the prefix. Equal texts give
// (their length, 0).
std::pair<size_t, size_t> common_prefix_suffix(std::string_view a, std::string_view b);

// A package paragraph's fields as byte ranges of its current text, moved
// with the edits around them; none when an edit touched a field.
struct LocatedField {
  std::optional<std::string> fieldType;
  size_t start = 0;
  size_t end = 0;
};
std::optional<std::vector<LocatedField>> locate_paragraph_fields(const pptx::TextParagraph& package_paragraph,
                                                                 std::string_view current_text);

// An index inside an id: optional "+", then decimal digits, within 64 bits.
std::optional<uint64_t> parse_id_index(std::string_view digits);

}  // namespace vmq::edit

/*
 * Turns the addresses in an edit request into rows and text positions of a snapshot, or into an
 * issue saying why an address does not hold. Text targets are resolved from the outside in: slide,
 * shape, story projection, then a checked range or a single search match. A failure at any level
 * is reported against the caller's whole target. When a shape or story is not where the request
 * says, the rest of the deck is searched, to tell a wrong parent from a missing item. Results
 * point into the snapshot's rows, so the snapshot must outlive them.
 */
#include "edit/batch/text_targets.h"

#include <string>
#include <utility>

#include "edit/batch/text_matcher.h"
#include "edit/batch/utf_units.h"

namespace vmq::edit {
namespace {

// The second unit of a surrogate pair. An offset that stands on one would cut a character in two.
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The search target's one occurrence, or the issue saying there is none or
// more than one. Stops at the second match.
IssueResult<ResolvedTextTarget> find_single_match(StoryProjection projection, const SearchTarget& search,
                                                  const EditTarget& issue_target) {
  const TextPattern pattern = text_pattern(search.text);
  const uint32_t needle_units = static_cast<uint32_t>(utf16_count(search.text));
  std::optional<uint32_t> found;
  for (const ProjectedParagraph& paragraph : projection.paragraphs) {
    // Each paragraph is searched by itself, so a match cannot run across a paragraph mark.
    const std::string text = utf16_range_text(projection.text, paragraph.start, paragraph.end);
    TextMatcher matcher = text_matcher(pattern, text);
    size_t counted_bytes = 0;
    uint32_t counted_units = paragraph.start;
    while (const auto match = next_text_match(matcher)) {
      // Counts units only from the last match on, so the text before it is not counted again. In a
      // paragraph starting at 10 with the text "é a", the match for "a" is at byte 3, two units
      // in, and is found at 12.
      counted_units += static_cast<uint32_t>(utf16_count(std::string_view(text).substr(counted_bytes, match->first - counted_bytes)));
      counted_bytes = match->first;
      // `found` lives across paragraphs, so a second match in a later one is ambiguous too.
      // Overlapping matches count: "aa" occurs twice in "aaa".
      if (found) {
        return batch_error(IssueCode::AmbiguousTarget,
                           "search text " + quote_for_message(search.text) + " occurs more than once", issue_target);
      }
      found = counted_units;
    }
  }
  if (!found) {
    return batch_error(IssueCode::MissingTarget, "search text " + quote_for_message(search.text) + " was not found",
                       issue_target);
  }
  return ResolvedTextTarget{std::move(projection), *found, *found + needle_units};
}

}  // namespace

const SlideRecord* find_slide_row(const SlideList& slides, std::string_view slide_id) {
  for (const SlideRecord& slide : slides) {
    if (slide.id == slide_id) return &slide;
  }
  return nullptr;
}

// Walks the tree depth first with its own stack, so deep nesting does not use up the call stack.
// The stack's size is the depth of the current row: 1 for a top-level shape, 2 for a child of a
// top-level group.
FoundShape find_shape_row(const std::vector<ShapeRecord>& rows, std::string_view shape_id) {
  struct Frame {
    const std::vector<ShapeRecord>* rows;
    size_t next;
  };
  std::vector<Frame> stack{{&rows, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.rows->size()) {
      stack.pop_back();
      continue;
    }
    // `next` is advanced before any push, because push_back may move the frames and leave `top`
    // dangling. `row` stays valid, as it refers to the caller's rows and not to the stack.
    const ShapeRecord& row = (*top.rows)[top.next++];
    if (row.id == shape_id) return {&row, static_cast<uint32_t>(stack.size())};
    if (!row.children.empty()) stack.push_back({&row.children, 0});
  }
  return {};
}

std::vector<const ShapeRecord*> flatten_shape_rows(const std::vector<ShapeRecord>& rows) {
  std::vector<const ShapeRecord*> out;
  struct Frame {
    const std::vector<ShapeRecord>* rows;
    size_t next;
  };
  std::vector<Frame> stack{{&rows, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.rows->size()) {
      stack.pop_back();
      continue;
    }
    const ShapeRecord& row = (*top.rows)[top.next++];
    // A parent is listed before its children, and siblings keep their order.
    out.push_back(&row);
    if (!row.children.empty()) stack.push_back({&row.children, 0});
  }
  return out;
}

IssueResult<ResolvedShape> resolve_shape_target(const DeckSnapshot& snapshot, std::string_view slide_id,
                                                std::string_view shape_id, const EditTarget& issue_target) {
  const SlideRecord* slide = find_slide_row(snapshot.slides, slide_id);
  if (slide == nullptr) {
    return batch_error(IssueCode::MissingTarget, "slide " + quote_for_message(slide_id) + " was not found",
                       issue_target);
  }
  if (const FoundShape found = find_shape_row(slide->shapes, shape_id); found.shape != nullptr) {
    // The shape exists but lies too deep, so the issue is a limit and not a missing target.
    if (found.depth > kMaxAddressableDepth) {
      return batch_error(IssueCode::LimitExceeded,
                         "shapes nested deeper than " + std::to_string(kMaxAddressableDepth) +
                             " levels are not addressable",
                         issue_target);
    }
    // The last value says whether the shape sits directly on the slide, outside any group.
    return ResolvedShape{slide, found.shape, found.depth == 1};
  }
  for (const SlideRecord& other : snapshot.slides) {
    if (find_shape_row(other.shapes, shape_id).shape != nullptr) {
      return batch_error(IssueCode::InvalidStep,
                         "shape " + quote_for_message(shape_id) + " belongs to slide " + quote_for_message(other.id) +
                             ", not " + quote_for_message(slide_id),
                         issue_target);
    }
  }
  return batch_error(IssueCode::MissingTarget, "shape " + quote_for_message(shape_id) + " was not found",
                     issue_target);
}

IssueResult<StoryProjection> resolve_story_target(const DeckSnapshot& snapshot,
                                                  const std::vector<pptx::Slide>& package_slides,
                                                  const StoryTarget& story, const EditTarget& issue_target) {
  auto shape = resolve_shape_target(snapshot, story.slideId, story.shapeId, issue_target);
  if (!shape) return std::move(shape.issue());
  // Only the named shape's own stories are tried here. A story of a child shape falls through to
  // the scan below, which names the shape it belongs to.
  for (const StoryView& candidate : shape->shape->textStories) {
    if (candidate.id != story.storyId) continue;
    auto projection = resolve_text_targets(package_slides, *shape->slide, *shape->shape, candidate);
    // The story was found but its text cannot be addressed, so the projection's error text is
    // passed on as an Unsupported issue.
    if (!projection) return batch_error(IssueCode::Unsupported, projection.error().text, issue_target);
    return std::move(*projection);
  }
  for (const SlideRecord& slide : snapshot.slides) {
    for (const ShapeRecord* row : flatten_shape_rows(slide.shapes)) {
      for (const StoryView& candidate : row->textStories) {
        if (candidate.id == story.storyId) {
          return batch_error(IssueCode::InvalidStep,
                             "story " + quote_for_message(story.storyId) + " belongs to shape " +
                                 quote_for_message(row->id) + ", not " + quote_for_message(story.shapeId),
                             issue_target);
        }
      }
    }
  }
  return batch_error(IssueCode::MissingTarget, "story " + quote_for_message(story.storyId) + " was not found",
                     issue_target);
}

IssueResult<ResolvedTextTarget> resolve_text_target(const DeckSnapshot& snapshot,
                                                    const std::vector<pptx::Slide>& package_slides,
                                                    const TextTarget& target) {
  const EditTarget issue_target = to_edit_target(target);
  if (const auto* range = std::get_if<TextRange>(&target)) {
    auto projection = resolve_story_target(snapshot, package_slides,
                                           StoryTarget{range->slideId, range->shapeId, range->storyId}, issue_target);
    if (!projection) return std::move(projection.issue());
    const uint32_t length = projection->length();
    // Together with the next test this gives start <= end <= length, so start needs no bounds
    // check of its own.
    if (range->end < range->start) {
      return batch_error(IssueCode::InvalidStep,
                         "range end " + std::to_string(range->end) + " precedes its start " +
                             std::to_string(range->start),
                         issue_target);
    }
    if (range->end > length) {
      return batch_error(IssueCode::InvalidStep,
                         "offset " + std::to_string(range->end) + " exceeds the story's text length " +
                             std::to_string(length),
                         issue_target);
    }
    const std::u16string& text = projection->text;
    // An offset equal to the length is valid but has no unit to look at, hence the guards before
    // each index. For a text of one character stored as a surrogate pair, offsets 0 and 2 pass and
    // 1 is refused.
    if ((range->start < length && is_low_surrogate(text[range->start])) ||
        (range->end < length && is_low_surrogate(text[range->end]))) {
      return batch_error_at(IssueCode::InvalidStep, "range offsets must not split a surrogate pair", &issue_target);
    }
    return ResolvedTextTarget{std::move(*projection), range->start, range->end};
  }
  const auto& search = std::get<SearchTarget>(target);
  // Refused up front, because the matcher never matches an empty needle and the request would
  // otherwise be reported as text not found.
  if (search.text.empty()) {
    return batch_error_at(IssueCode::InvalidStep, "search text must not be empty", &issue_target);
  }
  auto projection = resolve_story_target(snapshot, package_slides, search.within, issue_target);
  if (!projection) return std::move(projection.issue());
  return find_single_match(std::move(*projection), search, issue_target);
}

std::vector<const ProjectedParagraph*> paragraphs_in_range(const StoryProjection& projection, uint32_t start,
                                                           uint32_t end) {
  std::vector<const ProjectedParagraph*> out;
  for (const ProjectedParagraph& paragraph : projection.paragraphs) {
    // With paragraphs at 0 to 3 and 4 to 6, the range 3 to 4 covers the first one's mark and picks
    // only that paragraph. An empty range counts as a caret: at 3 it picks the first and at 4 the
    // second. The last clause is what lets a caret at a paragraph's start, or in an empty
    // paragraph, pick it.
    if (start <= paragraph.end && (end > paragraph.start || (start == end && start >= paragraph.start))) {
      out.push_back(&paragraph);
    }
  }
  return out;
}

// All or nothing: the first story that cannot be projected fails the slide, and the projections
// made so far are dropped.
IssueResult<std::vector<StoryProjection>> story_projections_of_slide(const std::vector<pptx::Slide>& package_slides,
                                                                     const SlideRecord& slide) {
  std::vector<StoryProjection> out;
  for (const ShapeRecord* row : flatten_shape_rows(slide.shapes)) {
    for (const StoryView& story : row->textStories) {
      auto projection = resolve_text_targets(package_slides, slide, *row, story);
      if (!projection) {
        // There is no request target to report here, so the issue carries the failing story's own
        // address.
        const EditTarget address = StoryTarget{slide.id, row->id, story.id};
        return batch_error(IssueCode::Unsupported, projection.error().text, address);
      }
      out.push_back(std::move(*projection));
    }
  }
  return out;
}

}  // namespace vmq::edit

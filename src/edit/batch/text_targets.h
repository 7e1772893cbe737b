// Resolving what a batch step or a read-out names: a slide, a shape on it,
// a story of that shape, and a range or a single occurrence of a search
// text inside that story. Everything reads a snapshot taken in the
// caller's transaction; each refusal is one issue carrying the caller's
// target.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "edit/batch/issues.h"
#include "edit/batch/story_projection.h"

namespace vmq::edit {

// Shapes deeper than this (a shape on the slide is at depth 1) cannot be
// addressed by a step.
inline constexpr uint32_t kMaxAddressableDepth = 32;

struct ResolvedShape {
  const SlideRecord* slide = nullptr;
  const ShapeRecord* shape = nullptr;
  bool topLevel = false;
};

struct ResolvedTextTarget {
  StoryProjection projection;
  uint32_t start = 0;
  uint32_t end = 0;
};

const SlideRecord* find_slide_row(const SlideList& slides, std::string_view slide_id);

// Depth first, each shape before its members; depth 1 for `rows` itself.
struct FoundShape {
  const ShapeRecord* shape = nullptr;
  uint32_t depth = 0;
};
FoundShape find_shape_row(const std::vector<ShapeRecord>& rows, std::string_view shape_id);

// Every shape of the slide, depth first, each shape before its members.
std::vector<const ShapeRecord*> flatten_shape_rows(const std::vector<ShapeRecord>& rows);

IssueResult<ResolvedShape> resolve_shape_target(const DeckSnapshot& snapshot, std::string_view slide_id,
                                                std::string_view shape_id, const EditTarget& issue_target);

IssueResult<StoryProjection> resolve_story_target(const DeckSnapshot& snapshot,
                                                  const std::vector<pptx::Slide>& package_slides,
                                                  const StoryTarget& story, const EditTarget& issue_target);

IssueResult<ResolvedTextTarget> resolve_text_target(const DeckSnapshot& snapshot,
                                                    const std::vector<pptx::Slide>& package_slides,
                                                    const TextTarget& target);

// The paragraphs a range touches: a non-empty range every paragraph whose
// text or mark it intersects, an empty one the paragraph holding it.
std::vector<const ProjectedParagraph*> paragraphs_in_range(const StoryProjection& projection, uint32_t start,
                                                           uint32_t end);

// Every story of every shape of the slide; the first that cannot be
// projected gives "unsupported" with the story's address.
IssueResult<std::vector<StoryProjection>> story_projections_of_slide(const std::vector<pptx::Slide>& package_slides,
                                                                     const SlideRecord& slide);

}  // namespace vmq::edit

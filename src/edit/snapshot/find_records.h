// Lookups in a deck snapshot's slide records, as edits address them: by
// slide id, by shape id anywhere in a slide's shape tree, and by the story
// a shape lists. Each takes the first match: slides in deck order, shapes
// depth first (a shape before its members, members in order).
#pragma once

#include <string_view>
#include <vector>

#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

const SlideRecord* find_slide_record(const std::vector<SlideRecord>& slides, std::string_view slide_id);
const ShapeRecord* find_shape_record(const SlideRecord& slide, std::string_view shape_id);

// The slide and the shape whose "textStories" hold the story.
struct StoryOwner {
  const SlideRecord* slide = nullptr;
  const ShapeRecord* shape = nullptr;
};
StoryOwner find_story_owner(const std::vector<SlideRecord>& slides, std::string_view story_id);

}  // namespace vmq::edit

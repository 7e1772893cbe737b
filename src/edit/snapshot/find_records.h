// Lookups in a deck snapshot's slide records, as edits address them: by
// slide id, by shape id anywhere in a slide's shape tree, and by the story
// a shape lists. Each takes the first match: slides in deck order, shapes
// depth first (a shape before its members, members in order).
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

const ShapeRecord* find_shape_record(const SlideRecord& slide, std::string_view shape_id);

// The slide and the shape whose "textStories" hold the story.
struct StoryOwner {
  const SlideRecord* slide = nullptr;
  const ShapeRecord* shape = nullptr;
};
StoryOwner find_story_owner(const SlideList& slides, std::string_view story_id);

// Slides by id, indexed once for many lookups, the first match kept. Points into `slides`, which must outlive it unchanged.
class SlideIndex {
 public:
  explicit SlideIndex(const SlideList& slides);
  const SlideRecord* find(std::string_view slide_id) const;
  // The record find gives, as the list holds it (shared), or null.
  std::shared_ptr<const SlideRecord> find_shared(std::string_view slide_id) const;

 private:
  const SlideList* list_;
  std::unordered_map<std::string_view, size_t> slides_;  // positions in *list_
};

// The same lookups of slides and story owners made once for many: every
// slide and story indexed by id in one walk, the first match kept. Points
// into `slides`, which must outlive it unchanged.
class RecordIndex {
 public:
  explicit RecordIndex(const SlideList& slides);
  const SlideRecord* slide(std::string_view slide_id) const { return slides_.find(slide_id); }
  StoryOwner story_owner(std::string_view story_id) const;

 private:
  SlideIndex slides_;
  std::unordered_map<std::string_view, StoryOwner> stories_;
};

}  // namespace vmq::edit

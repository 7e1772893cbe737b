/*
 * Answers id lookups over a snapshot's slides, either by walking the records on each call or from
 * hash maps filled once. The free functions and RecordIndex use the same tree walk, so a story
 * listed by two shapes resolves to the same owner either way. Results point into the slide list
 * and the map keys are views of ids stored there, so the records must stay alive and in place
 * while either is in use.
 */
#include "edit/snapshot/find_records.h"

#include <algorithm>

namespace vmq::edit {

namespace {

// Depth first without recursion: groups nest as deep as a peer makes them.
template <typename Match>
const ShapeRecord* find_in_tree(const std::vector<ShapeRecord>& top, Match match) {
  std::vector<const ShapeRecord*> pending;
  // Pushed last to first because the stack pops from its end: for top shapes A and B it holds B,
  // A, so A and everything under A are visited before B.
  for (size_t i = top.size(); i-- > 0;) pending.push_back(&top[i]);
  while (!pending.empty()) {
    const ShapeRecord* shape = pending.back();
    pending.pop_back();
    if (match(*shape)) return shape;
    for (size_t i = shape->children.size(); i-- > 0;) pending.push_back(&shape->children[i]);
  }
  return nullptr;
}

}  // namespace

const ShapeRecord* find_shape_record(const SlideRecord& slide, std::string_view shape_id) {
  return find_in_tree(slide.shapes, [&](const ShapeRecord& shape) { return shape.id == shape_id; });
}

StoryOwner find_story_owner(const SlideList& slides, std::string_view story_id) {
  for (const SlideRecord& slide : slides) {
    const ShapeRecord* owner = find_in_tree(slide.shapes, [&](const ShapeRecord& shape) {
      return std::any_of(shape.textStories.begin(), shape.textStories.end(),
                         [&](const StoryView& story) { return story.id == story_id; });
    });
    if (owner != nullptr) return {&slide, owner};
  }
  return {};
}

SlideIndex::SlideIndex(const SlideList& slides) : list_(&slides) {
  slides_.reserve(slides.size());
  // emplace leaves an existing key alone, so ids a, b, a keep a at position 0.
  for (size_t i = 0; i < slides.size(); ++i) slides_.emplace(slides[i].id, i);
}

const SlideRecord* SlideIndex::find(std::string_view slide_id) const {
  auto found = slides_.find(slide_id);
  return found == slides_.end() ? nullptr : &(*list_)[found->second];
}

std::shared_ptr<const SlideRecord> SlideIndex::find_shared(std::string_view slide_id) const {
  auto found = slides_.find(slide_id);
  return found == slides_.end() ? nullptr : list_->shared(found->second);
}

RecordIndex::RecordIndex(const SlideList& slides) : slides_(slides) {
  for (const SlideRecord& slide : slides) {
    // The walk find_story_owner makes: a shape before its members.
    find_in_tree(slide.shapes, [&](const ShapeRecord& shape) {
      for (const StoryView& story : shape.textStories) stories_.emplace(story.id, StoryOwner{&slide, &shape});
      // Refusing every shape keeps the walk going through the whole tree; its null result is not
      // needed.
      return false;
    });
  }
}

StoryOwner RecordIndex::story_owner(std::string_view story_id) const {
  auto found = stories_.find(story_id);
  return found == stories_.end() ? StoryOwner{} : found->second;
}

}  // namespace vmq::edit

/*
 * Indexes the snapshot's stories on the chosen slides by id, nested shapes included, and serves
 * them through the second callback of `reads_`. A lookup first consults the changes noted from the
 * fork, and a changed story yields null.
 */
#include "edit/batch/fork_story_reads.h"

#include <vector>

namespace vmq::edit {

ForkStoryReads::ForkStoryReads(const DeckSnapshot& base, const StoryIds& slide_ids)
    : reads_{[](std::string_view) -> std::optional<pptx::GraphicFrameData>* { return nullptr; },
             [this](std::string_view id) { return copy_of(id); }} {
  std::vector<const ShapeRecord*> pending;
  for (const SlideRecord& slide : base.slides) {
    if (!slide_ids.contains(slide.id)) continue;
    for (const ShapeRecord& shape : slide.shapes) pending.push_back(&shape);
  }
  while (!pending.empty()) {
    const ShapeRecord* shape = pending.back();
    pending.pop_back();
    for (const pptx::StoryView& story : shape->textStories) base_.emplace(story.id, &story);
    for (const ShapeRecord& child : shape->children) pending.push_back(&child);
  }
}

pptx::StoryView* ForkStoryReads::copy_of(std::string_view story_id) {
  if (changed_.unknown || changed_.stories.contains(story_id)) return nullptr;
  auto found = base_.find(story_id);
  if (found == base_.end()) return nullptr;
  // One buffer serves every lookup, so the next hit overwrites the story handed out before.
  copy_ = *found->second;
  return &copy_;
}

}  // namespace vmq::edit

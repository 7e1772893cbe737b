/*
 * Indexes the kept graphics and stories of a shape tree by id and hands out pointers into that
 * tree, each entry once.
 */
#include "edit/shapes/earlier_reads.h"

namespace vmq::edit {
namespace {

template <typename Parts>
typename Parts::mapped_type hand_out(Parts& parts, std::string_view id) {
  auto found = parts.find(id);
  if (found == parts.end()) return nullptr;
  auto part = found->second;
  // Erasing the entry makes a second request for the same id return null, so no two readers move
  // from one part.
  parts.erase(found);
  return part;
}

}  // namespace

// The callbacks capture this, so they are bound to this object and its maps.
EarlierTree::EarlierTree(ShapeRecord& before, const Keeps& graphic_kept, const Keeps& story_kept)
    : reads_{[this](std::string_view id) { return hand_out(graphics_, id); },
             [this](std::string_view id) { return hand_out(stories_, id); }} {
  index(before, graphic_kept, story_kept);
}

void EarlierTree::index(ShapeRecord& record, const Keeps& graphic_kept, const Keeps& story_kept) {
  // The key views the record's own id, which must stay unchanged while indexed. For a repeated id,
  // emplace keeps the first entry.
  if (graphic_kept(record.id)) graphics_.emplace(record.id, &record.graphic);
  for (auto& story : record.textStories) {
    if (story_kept(story.id)) stories_.emplace(story.id, &story);
  }
  for (auto& child : record.children) index(child, graphic_kept, story_kept);
}

}  // namespace vmq::edit

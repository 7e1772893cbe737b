/*
 * Resolves proposal edits to the places they touch, records each place's shape and text on two
 * decks, and later compares those records with a live deck. Edits first become sorted, unique
 * keys; proposal_changes reads each key through change_target_state on both slide lists;
 * is_change_stale and moved_text_targets then hold the resulting changes against a newer list.
 * Shape text is built from paragraph_text on either side, so recorded and live text compare like
 * for like. Nothing here writes to a deck.
 */
#include "edit/proposals/proposal_changes.h"

#include <algorithm>
#include <type_traits>

#include "edit/snapshot/find_records.h"
#include "edit/snapshot/same_records.h"

namespace vmq::edit {

namespace {

EditError not_found(EditErrorKind kind, std::string_view id) { return EditError::with_text(kind, std::string(id)); }

// The slide and shape an edit names, before they are looked up.
EditResult<ChangeKey> named_target(const RecordIndex& index, const ProposalEdit& edit) {
  return std::visit(
      [&](const auto& e) -> EditResult<ChangeKey> {
        using E = std::decay_t<decltype(e)>;
        // Picks out edit types by their having a storyId member, so another text edit with that
        // member is handled without a change here. A type that reaches the last branch must have
        // slideId and shapeId, or it does not compile.
        if constexpr (requires { e.storyId; }) {
          StoryOwner owner = index.story_owner(e.storyId);
          // Tested before the return below reads owner.slide and owner.shape.
          if (owner.shape == nullptr) return not_found(EditErrorKind::StoryNotFound, e.storyId);
          return ChangeKey{owner.slide->id, owner.shape->id};
        } else if constexpr (std::is_same_v<E, proposal_edits::SetSlideNotes>) {
          return ChangeKey{e.slideId, std::nullopt};
        } else {
          return ChangeKey{e.slideId, e.shapeId};
        }
      },
      static_cast<const ProposalEdit::variant&>(edit));
}

}  // namespace

EditResult<ChangeKey> edit_target_ids(const RecordIndex& index, const ProposalEdit& edit) {
  auto key = named_target(index, edit);
  if (!key) return key;
  const SlideRecord* slide = index.slide(key->slideId);
  if (slide == nullptr) return not_found(EditErrorKind::SlideNotFound, key->slideId);
  if (key->shapeId && find_shape_record(*slide, *key->shapeId) == nullptr) {
    return not_found(EditErrorKind::ShapeNotFound, *key->shapeId);
  }
  return key;
}

EditResult<ChangeKey> edit_target_ids(const SlideList& slides, const ProposalEdit& edit) {
  return edit_target_ids(RecordIndex(slides), edit);
}

EditResult<std::vector<ChangeKey>> proposal_change_keys(const std::vector<ProposalEdit>& edits,
                                                        const SlideList& slides) {
  const RecordIndex index(slides);
  std::vector<ChangeKey> keys;
  keys.reserve(edits.size());
  for (const ProposalEdit& edit : edits) {
    auto key = edit_target_ids(index, edit);
    if (!key) return key.error();
    keys.push_back(std::move(*key));
  }
  // std::unique drops only neighbours that are equal, so the sort has to come first. Two edits of
  // shape "a" on slide "s1" and one of that slide's notes give two keys: the notes key, then the
  // one for "a".
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::string paragraph_text(const pptx::ParagraphView& paragraph) {
  std::string text;
  for (const auto& run : paragraph.runs) text += run.text;
  return text;
}

std::string shape_text(const ShapeRecord& shape) {
  std::string text;
  // A flag rather than a test for empty text, so an empty first paragraph still gets its line
  // feed: paragraphs "" and "b" give a line feed, then "b". It is set once for the whole shape, so
  // the break between two stories looks like the one between two paragraphs.
  bool first = true;
  for (const StoryView& story : shape.textStories) {
    for (const auto& paragraph : story.paragraphs) {
      if (!first) text += '\n';
      first = false;
      text += paragraph_text(paragraph);
    }
  }
  return text;
}

EditResult<TargetState> change_target_state(const SlideIndex& slides, const ChangeKey& key) {
  std::shared_ptr<const SlideRecord> slide = slides.find_shared(key.slideId);
  if (slide == nullptr) return not_found(EditErrorKind::SlideNotFound, key.slideId);
  if (!key.shapeId) return TargetState{nullptr, slide->notes};
  const ShapeRecord* shape = find_shape_record(*slide, *key.shapeId);
  if (shape == nullptr) return not_found(EditErrorKind::ShapeNotFound, *key.shapeId);
  // Shares the slide's record rather than copying the shape's.
  std::string text = shape_text(*shape);
  // The pointer leads to the shape but owns the whole slide record, which stays alive as long as a
  // change refers to the shape. Moving the slide pointer hands that ownership on, so the raw shape
  // pointer stays valid.
  return TargetState{std::shared_ptr<const ShapeRecord>(std::move(slide), shape), std::move(text)};
}

bool is_change_stale(const SlideIndex& live, const ProposalChange& change) {
  const SlideRecord* slide = live.find(change.slideId);
  if (slide == nullptr) return true;
  // A notes change is recorded without a shape, so one that carries a shape record counts as stale
  // whatever its text.
  if (!change.shapeId) return change.before != nullptr || slide->notes != change.oldText;
  const ShapeRecord* shape = find_shape_record(*slide, *change.shapeId);
  if (shape == nullptr || !change.before) return true;
  // The text is put together only when the records agree.
  return !same_shape_record(*shape, *change.before) || shape_text(*shape) != change.oldText;
}

EditResult<std::vector<ProposalChange>> proposal_changes(const std::vector<ChangeKey>& keys,
                                                         const SlideList& before,
                                                         const SlideList& after) {
  std::vector<ProposalChange> changes;
  changes.reserve(keys.size());
  // Each key must resolve on both decks: if the edits took their own target away, the lookup on
  // the after deck ends the listing with its error.
  const SlideIndex before_index(before), after_index(after);
  for (const ChangeKey& key : keys) {
    auto old_state = change_target_state(before_index, key);
    if (!old_state) return old_state.error();
    auto new_state = change_target_state(after_index, key);
    if (!new_state) return new_state.error();
    changes.push_back(ProposalChange{std::move(old_state->shape), std::move(new_state->shape), key.slideId,
                                     key.shapeId, std::move(old_state->text), std::move(new_state->text)});
  }
  return changes;
}

namespace {

// Compares paragraph by paragraph and ignores how runs divide the text: runs "ab" and "c" equal a
// single run "abc". With both ends given, a different number of paragraphs is a difference too.
bool same_story_text(const StoryView& a, const StoryView& b) {
  return std::equal(a.paragraphs.begin(), a.paragraphs.end(), b.paragraphs.begin(), b.paragraphs.end(),
                    [](const pptx::ParagraphView& x, const pptx::ParagraphView& y) {
                      return paragraph_text(x) == paragraph_text(y);
                    });
}

}  // namespace

std::vector<std::string> moved_text_targets(const SlideList& live,
                                            const std::vector<ProposalEdit>& edits,
                                            const std::vector<ProposalChange>& changes) {
  // Views into the edits' own strings, which the caller keeps alive for the whole call.
  std::vector<std::string_view> edited;
  for (const ProposalEdit& edit : edits) {
    std::visit(
        [&](const auto& e) {
          if constexpr (requires { e.storyId; }) edited.push_back(e.storyId);
        },
        static_cast<const ProposalEdit::variant&>(edit));
  }
  std::vector<std::string> targets;
  for (const ProposalChange& change : changes) {
    if (!change.before || !change.shapeId) continue;
    for (const StoryView& recorded : change.before->textStories) {
      // A story no edit addresses may have changed freely; its offsets are not used.
      if (std::find(edited.begin(), edited.end(), recorded.id) == edited.end()) continue;
      StoryOwner owner = find_story_owner(live, recorded.id);
      const StoryView* now = nullptr;
      if (owner.shape != nullptr) {
        for (const StoryView& story : owner.shape->textStories) {
          if (story.id == recorded.id) now = &story;
        }
      }
      if (now == nullptr || !same_story_text(*now, recorded)) {
        targets.push_back(*change.shapeId);
        // One moved story is enough, so a change adds its shape id once at most.
        break;
      }
    }
  }
  return targets;
}

std::vector<std::string> stale_targets(const SlideList& live,
                                       const std::vector<ProposalChange>& changes) {
  std::vector<std::string> targets;
  const SlideIndex index(live);
  for (const ProposalChange& change : changes) {
    if (is_change_stale(index, change)) targets.push_back(change.shapeId ? *change.shapeId : change.slideId);
  }
  return targets;
}

}  // namespace vmq::edit

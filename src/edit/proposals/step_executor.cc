#include "edit/proposals/step_executor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>

#include "edit/batch/batch_edits.h"
#include "edit/ops/slide_notes.h"
#include "edit/proposals/proposal_changes.h"
#include "edit/rows/root_access.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/inherited_frames.h"
#include "edit/snapshot/snapshot_roots.h"
#include "edit/stories/story_reader.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

namespace {

namespace pe = proposal_edits;

constexpr OriginKind kLocal = OriginKind::Local;

template <typename T>
EditStatus status_of(const EditResult<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// Without a style of its own the new text takes the style of the run at
// `start`, read before the range goes: from `unwritten`, the story as the
// live deck reads it, when no earlier edit wrote the story (the fork then
// holds it as the live deck does), else from the fork.
EditStatus replace_text(EditSession& fork, const pe::ReplaceText& edit, const StoryView* unwritten) {
  TextStyle style;
  if (edit.style) {
    style = *edit.style;
  } else if (unwritten != nullptr) {
    style = style_at_offset(*unwritten, edit.start);
  } else {
    auto text = story_text(fork.doc(), edit.storyId);
    if (!text) return text.error();
    auto view = read_story_runs(*text, edit.storyId);
    if (!view) return view.error();
    style = style_at_offset(*view, edit.start);
  }
  if (auto failed = status_of(delete_text_range(fork, kLocal, edit.storyId, edit.start, edit.end))) return failed;
  if (edit.text.empty()) return std::nullopt;
  return status_of(insert_text_at(fork, kLocal, edit.storyId, edit.start, edit.text, style));
}

// `unwritten`: for a replaceText edit, its story as the live deck reads it
// while no earlier edit wrote it, else null.
EditStatus apply_edit(EditSession& fork, const ProposalEdit& edit, const StoryView* unwritten) {
  return std::visit(
      [&](const auto& e) -> EditStatus {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, pe::ReplaceText>) {
          return replace_text(fork, e, unwritten);
        } else if constexpr (std::is_same_v<E, pe::FormatText>) {
          return status_of(format_text_range(fork, kLocal, e.storyId, e.start, e.end, e.patch));
        } else if constexpr (std::is_same_v<E, pe::SetParagraphAlignment>) {
          return status_of(set_paragraph_alignment(fork, kLocal, e.storyId, e.start, e.end, e.alignment));
        } else if constexpr (std::is_same_v<E, pe::SetShapeRect>) {
          return status_of(set_shape_rect_step(fork, kLocal, e.slideId, e.shapeId, e.rect));
        } else if constexpr (std::is_same_v<E, pe::SetShapeFill>) {
          return status_of(set_shape_fill_step(fork, kLocal, e.slideId, e.shapeId, e.color));
        } else if constexpr (std::is_same_v<E, pe::SetShapeStroke>) {
          return status_of(set_shape_stroke_step(fork, kLocal, e.slideId, e.shapeId, e.stroke));
        } else if constexpr (std::is_same_v<E, pe::SetShapeAdjust>) {
          return status_of(set_shape_adjust_step(fork, kLocal, e.slideId, e.shapeId, e.adjustments));
        } else {
          return set_slide_notes(fork, kLocal, e.slideId, e.text);
        }
      },
      static_cast<const ProposalEdit::variant&>(edit));
}

}  // namespace

namespace {

// What the edits reached on one slide: its notes, and shapes by id (a
// story's owner, which may be a group member), of which the shape edits
// wrote the rows (text edits write their story alone).
struct TouchedParts {
  bool notes = false;
  std::set<std::string, std::less<>> shapes;
  std::set<std::string, std::less<>> rows;
};
using TouchedSlides = std::map<std::string, TouchedParts, std::less<>>;
// Story ids, viewing the edits' own.
using StoryIds = std::unordered_set<std::string_view>;

// What the edits reached, by slide and as change keys, and the stories the
// text edits wrote: the only stories any edit writes (shape edits write
// shape rows, notes edits slide rows).
struct EditReach {
  TouchedSlides slides;
  std::vector<ChangeKey> keys;  // sorted, each once
  StoryIds written;
};

// The story a text edit addresses.
std::optional<std::string_view> edited_story(const ProposalEdit& edit) {
  return std::visit(
      [](const auto& e) -> std::optional<std::string_view> {
        if constexpr (requires { e.storyId; }) {
          return std::string_view(e.storyId);
        } else {
          return std::nullopt;
        }
      },
      static_cast<const ProposalEdit::variant&>(edit));
}

// The story as the slides read it, in the record that lists it.
const StoryView* story_in(const RecordIndex& index, std::string_view story_id) {
  const ShapeRecord* owner = index.story_owner(story_id).shape;
  if (owner == nullptr) return nullptr;
  for (const StoryView& story : owner->textStories) {
    if (story.id == story_id) return &story;
  }
  return nullptr;
}

// Resolves every target, then forks and runs the edits: the fork, and
// what the edits reached. `slides` are the live deck's: the style a
// replaceText edit takes is read there while its story stands as live.
EditResult<std::unique_ptr<EditSession>> run_on_fork(EditSession& session, const SlideList& slides,
                                                     const std::vector<ProposalEdit>& edits, EditReach& reach) {
  const RecordIndex index(slides);
  reach.keys.reserve(edits.size());
  for (const ProposalEdit& edit : edits) {
    auto key = edit_target_ids(index, edit);
    if (!key) return key.error();
    TouchedParts& parts = reach.slides[key->slideId];
    if (key->shapeId) {
      parts.shapes.insert(*key->shapeId);
      if (!edited_story(edit)) parts.rows.insert(*key->shapeId);
    } else {
      parts.notes = true;
    }
    reach.keys.push_back(std::move(*key));
  }
  std::sort(reach.keys.begin(), reach.keys.end());
  reach.keys.erase(std::unique(reach.keys.begin(), reach.keys.end()), reach.keys.end());
  auto fork = fork_session(session);
  if (!fork) return fork.error();
  for (const ProposalEdit& edit : edits) {
    const auto story = edited_story(edit);
    const auto* replace = std::get_if<pe::ReplaceText>(&static_cast<const ProposalEdit::variant&>(edit));
    const StoryView* unwritten =
        replace != nullptr && !replace->style && !reach.written.contains(*story) ? story_in(index, *story) : nullptr;
    if (auto failed = apply_edit(**fork, edit, unwritten)) return *failed;
    if (story) reach.written.insert(*story);
  }
  return fork;
}

bool tree_holds(const ShapeRecord& shape, const std::set<std::string, std::less<>>& ids) {
  if (ids.contains(shape.id)) return true;
  for (const ShapeRecord& child : shape.children) {
    if (tree_holds(child, ids)) return true;
  }
  return false;
}

// The stories of `record`'s tree that edits wrote, read again from the
// fork in the order a read of the whole tree takes them.
EditStatus reread_written_stories(const crdt::MapRef& stories, ShapeRecord& record, const StoryIds& written) {
  for (StoryView& story : record.textStories) {
    if (!written.contains(story.id)) continue;
    const std::string id = story.id;
    auto entry = nested_text(stories, id);
    if (!entry) return EditError::deck_state("missing story " + id);
    auto view = read_story_runs(*entry, id);
    if (!view) return view.error();
    story = std::move(*view);
  }
  for (ShapeRecord& child : record.children) {
    if (auto failed = reread_written_stories(stories, child, written)) return failed;
  }
  return std::nullopt;
}

// `slide` as the fork reads it: edits change only their slide's notes and
// the rows and stories of their shapes, never which shapes a slide lists,
// so only the notes and the top-level trees holding a touched shape are
// read again, in order (the first failure is the whole slide's read's),
// and every other part is the live record's; so are the stories of those
// trees that no edit wrote, and the records of a tree whose rows no edit
// wrote, which then takes only its written stories again.
EditResult<SlideRecord> reread_touched(const SnapshotRoots& roots, const pptx::PptxPackage& package,
                                       SlideThemeCache& themes, const SlideRecord& slide, const TouchedParts& parts,
                                       const StoryIds& written, ShapeReadBudget& budget) {
  SlideRecord record = slide;
  if (parts.notes) {
    auto row = roots.slides.get(slide.id);
    if (!row || !row->is_shared() || row->branch->ref != crdt::TypeRef::Map) {
      return EditError::deck_state("missing slide " + slide.id);
    }
    record.notes = read_slide_notes(crdt::MapRef(roots.slides.doc(), row->branch), package.slides);
  }
  std::vector<size_t> tops;
  bool rows_written = false;
  for (size_t j = 0; j < record.shapes.size(); ++j) {
    if (!tree_holds(record.shapes[j], parts.shapes)) continue;
    tops.push_back(j);
    rows_written = rows_written || tree_holds(record.shapes[j], parts.rows);
  }
  if (tops.empty()) return record;
  const auto view = [](const std::optional<std::string>& text) -> std::optional<std::string_view> {
    if (!text) return std::nullopt;
    return std::string_view(*text);
  };
  const pptx::Theme* theme =
      rows_written ? &themes.of(view(record.sourcePartPath), view(record.layoutPartPath)) : nullptr;
  std::vector<size_t> whole;  // the tops read whole, in order
  std::vector<ShapeRecord> fresh;
  for (const size_t j : tops) {
    if (!tree_holds(record.shapes[j], parts.rows)) {
      if (auto failed = reread_written_stories(roots.stories, record.shapes[j], written)) return *failed;
      continue;
    }
    whole.push_back(j);
    ShapeChain chain;
    // The stories no edit wrote read on the fork as they do live.
    const EarlierTree unwritten(
        record.shapes[j], [](std::string_view) { return false; },
        [&written](std::string_view id) { return !written.contains(id); });
    auto shape = read_shape_record_tree_again(roots.shapes, roots.stories, record.shapes[j].id, chain, *theme, budget,
                                              nullptr, unwritten.reads());
    if (!shape) return shape.error();
    fresh.push_back(std::move(*shape));
  }
  if (whole.empty()) return record;
  apply_inherited_frames(fresh, package, record.sourcePartPath, record.layoutPartPath);
  for (size_t k = 0; k < whole.size(); ++k) record.shapes[whole[k]] = std::move(fresh[k]);
  return record;
}

}  // namespace

EditResult<Rehearsal> apply_edit_steps(EditSession& session, const SlideList& slides,
                                       const std::vector<ProposalEdit>& edits) {
  EditReach reach;
  auto fork = run_on_fork(session, slides, edits, reach);
  if (!fork) return fork.error();
  auto read = package_from_meta((*fork)->doc(), &session.package());
  if (!read) return read.error();
  return Rehearsal{std::move(*fork), std::move(read->snapshot), std::move(reach.keys)};
}

EditResult<Rehearsal> apply_edit_steps(EditSession& session, const DeckSnapshot& live,
                                       const std::vector<ProposalEdit>& edits) {
  EditReach reach;
  auto fork = run_on_fork(session, live.slides, edits, reach);
  if (!fork) return fork.error();
  auto roots = snapshot_roots((*fork)->doc());
  if (!roots) return roots.error();
  auto budget = ShapeReadBudget::for_rows(roots->shapes.size());
  // The untouched slides stay shared with `live`.
  Rehearsal rehearsal{std::move(*fork), live, std::move(reach.keys)};
  SlideList& slides = rehearsal.snapshot.slides;
  SlideThemeCache themes(session.package());
  for (size_t i = 0; i < slides.size(); ++i) {
    auto parts = reach.slides.find(slides[i].id);
    if (parts == reach.slides.end()) continue;
    auto read = reread_touched(*roots, session.package(), themes, slides[i], parts->second, reach.written, budget);
    if (!read) return read.error();
    slides.set(i, std::move(*read));
  }
  return rehearsal;
}

}  // namespace vmq::edit

// Staging: the plan runs on a fork of the session, the fork's gain is
// encoded as one update relative to the live document, and a second
// scratch document proves that this update alone reproduces the fork.
#include <algorithm>

#include "edit/batch/batch_edits.h"
#include "edit/batch/fork_story_reads.h"
#include "edit/batch/plan_text_steps.h"
#include "edit/batch/rehearsal_graphics.h"
#include "edit/batch/text_targets.h"
#include "edit/batch/touched_slides.h"
#include "edit/batch/utf_units.h"
#include "edit/ops/slide_notes.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/document_guid.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/snapshot/same_records.h"
#include "edit/text_edits/text_edits.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

// Shared by the two comparisons in rehearse: the document state after the update, and the touched
// slides as read back.
constexpr std::string_view kDiverged = "the rehearsed adoption diverged from the staged edits";

EditError diverged() { return EditError::with_text(EditErrorKind::CrdtUpdate, std::string(kDiverged)); }

// Drops the value of a result and keeps its failure. In an EditStatus an empty optional means
// success, so callers can write `if (auto failed = ...)` and return it unchanged.
template <typename T>
EditStatus status_of(const EditResult<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// Runs one planned change on the fork with its single edit operation.
EditStatus run_change(EditSession& fork, const StepChange& change) {
  constexpr OriginKind kLocal = OriginKind::Local;
  return std::visit(
      [&](const auto& c) -> EditStatus {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, NoChange>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<C, InsertChange>) {
          return status_of(insert_text_at(fork, kLocal, c.storyId, c.position, c.text, c.style));
        } else if constexpr (std::is_same_v<C, ReplaceChange>) {
          // The deletion comes first, so the insertion at c.start lands where the old text began.
          // Deleting 4 to 9 and then inserting at 4 leaves the new text in the gap. Were the order
          // reversed, the deletion would take c.end as an offset the new text had already shifted.
          if (auto failed = status_of(delete_text_range(fork, kLocal, c.storyId, c.start, c.end))) return failed;
          // With no replacement text the step is a plain deletion, and the insert operation is not
          // called.
          if (c.text.empty()) return std::nullopt;
          return status_of(insert_text_at(fork, kLocal, c.storyId, c.start, c.text, c.style));
        } else if constexpr (std::is_same_v<C, DeleteChange>) {
          return status_of(delete_text_range(fork, kLocal, c.storyId, c.start, c.end));
        } else if constexpr (std::is_same_v<C, FormatChange>) {
          return status_of(format_text_range(fork, kLocal, c.storyId, c.start, c.end, c.patch));
        } else if constexpr (std::is_same_v<C, AlignmentChange>) {
          return status_of(set_paragraph_alignment(fork, kLocal, c.storyId, c.start, c.end, c.alignment));
        } else if constexpr (std::is_same_v<C, NotesChange>) {
          return set_slide_notes(fork, kLocal, c.slideId, c.text);
        } else if constexpr (std::is_same_v<C, RectChange>) {
          return status_of(set_shape_rect_step(fork, kLocal, c.slideId, c.shapeId, c.rect));
        } else if constexpr (std::is_same_v<C, FillChange>) {
          return status_of(set_shape_fill_step(fork, kLocal, c.slideId, c.shapeId, c.color));
        } else {
          return status_of(set_shape_stroke_step(fork, kLocal, c.slideId, c.shapeId, c.stroke));
        }
      },
      change);
}

// The staged steps in the order they run: every other change in request
// order, then the text changes from the highest position down (equal
// positions in request order), so no text change moves another's offsets.
std::vector<const PlannedStep*> run_order(const std::vector<PlannedStep>& steps) {
  std::vector<const PlannedStep*> others;
  std::vector<const PlannedStep*> texts;
  for (const PlannedStep& step : steps) {
    // Steps that change nothing are dropped here, so run_change does not see them from stage_with.
    if (!step.changes()) continue;
    (step_sort_key(step) ? texts : others).push_back(&step);
  }
  // With an insertion at 3 and a deletion of 10 to 12, the deletion runs first. Run the other way
  // round, the inserted text would push the characters meant for deletion past 10. The sort must
  // be stable, because equal positions count on keeping their request order.
  std::stable_sort(texts.begin(), texts.end(), [](const PlannedStep* a, const PlannedStep* b) {
    return step_sort_key(*a)->first > step_sort_key(*b)->first;
  });
  others.insert(others.end(), texts.begin(), texts.end());
  return others;
}

// Writes the two out pointers only when the story is found, so callers start them as null and read
// them only after a non-null return.
const StoryView* find_story(const SlideList& slides, const std::string& slide_id, const std::string& shape_id,
                            const std::string& story_id, const SlideRecord** slide_out, const ShapeRecord** shape_out) {
  const SlideRecord* slide = find_slide_row(slides, slide_id);
  if (slide == nullptr) return nullptr;
  const FoundShape shape = find_shape_row(slide->shapes, shape_id);
  if (shape.shape == nullptr) return nullptr;
  for (const StoryView& story : shape.shape->textStories) {
    if (story.id == story_id) {
      *slide_out = slide;
      *shape_out = shape.shape;
      return &story;
    }
  }
  return nullptr;
}

// Every field of each touched paragraph must still cover text and lie
// within one run, or saving would write it as plain text.
std::optional<BatchIssue> check_staged_fields(const ValidatedBatch& batch, const SlideList& staged,
                                              const std::vector<pptx::Slide>& package) {
  for (const PlannedStep& step : batch.steps) {
    if (!step.changes() || !step.storyId) continue;
    const SlideRecord* slide = nullptr;
    const ShapeRecord* shape = nullptr;
    // Dereferences shapeId without a test: a step that carries a storyId must carry a shapeId too.
    const StoryView* story = find_story(staged, step.slideId, *step.shapeId, *step.storyId, &slide, &shape);
    if (story == nullptr) continue;
    auto projection = resolve_text_targets(package, *slide, *shape, *story);
    if (!projection) continue;  // the read-back check refuses such a deck
    for (const std::string& id : step.paragraphIds) {
      for (size_t i = 0; i < story->paragraphs.size(); ++i) {
        if (story->paragraphs[i].id != id) continue;
        // The projection gets one entry per story paragraph in the same order, so index i names
        // the same paragraph in both.
        const ProjectedParagraph& projected = projection->paragraphs[i];
        // Starts from the projection's own verdict: editable is already false when an edit reached
        // into a field's text or a field covers no text.
        bool kept = projected.editable;
        uint32_t at = projected.start;
        for (const StoryRun& run : story->paragraphs[i].runs) {
          // After this addition `at` is the end of the current run in UTF-16 units. A run end
          // strictly inside a field means the field is split between runs. For a field at 4 to 9,
          // a run ending at 7 splits it, while runs ending at 4 or 9 only touch its edges.
          at += static_cast<uint32_t>(utf16_count(run.text));
          for (const FieldRange& field : projected.fields) {
            kept = kept && field.end > field.start && !(field.start < at && at < field.end);
          }
        }
        if (!kept) {
          // The first broken field ends the check, so at most one issue is reported, tied to the
          // step that touched the paragraph.
          BatchIssue issue = batch_error(IssueCode::Unsupported,
                                         "saving would turn a field of paragraph " + quote_for_message(id) +
                                             " into plain text",
                                         step.target);
          issue.stepIndex = step.stepIndex;
          return issue;
        }
        break;
      }
    }
  }
  return std::nullopt;
}

// A copy of the live document under the fork's client id, its six roots
// typed as hydration types them.
EditResult<std::shared_ptr<crdt::Doc>> copy_live_document(const EditSession& session) {
  std::shared_ptr<crdt::Doc> doc = session.doc().copy_as(fork_client_id(session.client_id()), fresh_document_guid());
  // A null copy is reported as a busy transaction, not as damage to the deck.
  if (!doc) return EditError::deck_state(std::string(crdt::kTransactionBusy));
  doc->get_or_create_array(kSlideOrderRoot);
  for (auto name : {kMetaRoot, kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot}) doc->get_or_create_map(name);
  return doc;
}

// What the staged steps touched: their slides and stories.
struct Touched {
  StoryIds slides, stories;
};

// The same two sets steer the read of the fork and the read of the rehearsal, so the slide
// comparison in rehearse sets like against like. Steps without a change add nothing.
Touched touched_by(const ValidatedBatch& batch) {
  Touched touched;
  for (const PlannedStep& step : batch.steps) {
    if (!step.changes()) continue;
    touched.slides.insert(step.slideId);
    if (step.storyId) touched.stories.insert(*step.storyId);
  }
  return touched;
}

// The update alone, applied to a copy of the live document, must give the
// fork's document: the same state vector and deletions, so the same
// blocks, and the touched slides reading the same.
EditStatus rehearse(const EditSession& session, const ValidatedBatch& batch, const Touched& touched,
                    std::string_view update, const EditSession& fork, SlideList& fork_slides,
                    GraphicParses& parses) {
  auto copied = copy_live_document(session);
  if (!copied) return copied.error();
  crdt::Doc& rehearsal = **copied;
  // Decodes the bytes again instead of taking the decoded form stage_with already has:
  // apply_update is handed its argument by move, and that other form must stay whole for
  // adopt_staged.
  auto decoded = decode_update(update);
  if (auto* text = std::get_if<std::string>(&decoded)) return EditError::with_text(EditErrorKind::CrdtUpdate, *text);
  {
    std::string busy;
    auto txn = rehearsal.transact(std::string(kHydrateOrigin), &busy);
    if (!txn) return EditError::deck_state(busy);
    auto applied = rehearsal.apply_update(*txn, std::move(std::get<crdt::DecodedUpdate>(decoded)));
    // Commits before the result is looked at, on success and failure alike. The enclosing block
    // then destroys the transaction before the document is compared and read.
    txn->commit();
    if (!applied.ok) return EditError::with_text(EditErrorKind::CrdtUpdate, applied.error);
  }
  // Blocks still pending would mean the update leans on something the live document does not hold,
  // so it could not be adopted on its own.
  if (rehearsal.has_pending() || rehearsal.state_vector() != fork.doc().state_vector() ||
      rehearsal.delete_set() != fork.doc().delete_set()) {
    return diverged();
  }
  // Built ahead of the read because read_touched_slides is given its reads(), and the same object
  // then judges the two slide lists.
  RehearsalGraphics graphics(rehearsal, fork.doc());
  auto read = read_touched_slides(rehearsal, session.package(), *batch.snapshot, touched.slides, touched.stories,
                                  parses, &graphics.reads());
  if (!read) return read.error();
  if (!graphics.same_slides(*read, fork_slides)) return diverged();
  return std::nullopt;
}

}  // namespace

// The constant is odd, so no id can map to itself and the fork never writes under the live
// document's client id. Applying the function twice gives the first id back: 1 becomes
// 9007199254740990, which becomes 1 again. An id above the constant would wrap round, as the
// arithmetic is unsigned.
uint64_t fork_client_id(uint64_t client_id) { return 9007199254740991ULL - client_id; }

EditResult<std::unique_ptr<EditSession>> fork_session(EditSession& session) {
  auto doc = copy_live_document(session);
  if (!doc) return doc.error();
  // The document carries the derived client id, while the session is given the live session's own
  // id and its current object counter. Numbering in the fork thus goes on from where the live
  // session stands, and adopt_staged later catches the live counter up.
  return assemble_session(std::move(*doc), session.client_id(), session.object_counter(), session.shared_package(), 0);
}

namespace {

// Has three kinds of result: an EditError when the machinery fails, a VersionedIssue when the
// batch itself is refused, and an optional StagedBatch that is empty when nothing changed. The
// edits run on the fork, and adopting them in the live session is left to adopt_staged.
StageOutcome stage_with(EditSession& session, const ValidatedBatch& batch, GraphicParses& parses) {
  // Tested before the fork is made, so an oversized deck is turned away without being copied.
  if (!full_update_fits(session, kMaxStagedDeckBytes)) {
    return VersionedIssue{batch.baseVersion, batch_error_at(IssueCode::LimitExceeded,
                                                            "batches stage decks of at most 268435456 bytes")};
  }
  // Marks what the live document holds before any step runs. The update is later encoded against
  // it and so carries what the fork gained beyond this point.
  const crdt::StateVector base = session.doc().state_vector();
  auto fork = fork_session(session);
  if (!fork) return fork.error();
  EditSession& staged = **fork;
  const Touched touched = touched_by(batch);
  ForkStoryReads left_alone(*batch.snapshot, touched.slides);
  {
    std::string busy;
    const uint64_t id = staged.doc().observe_after_transaction(
        [&left_alone](const crdt::TransactionEvent& event) { left_alone.note(event); }, &busy);
    // An id of 0 means the observer was not registered. Transactions would then go by without
    // being noted, so the notes cannot be relied on.
    if (id == 0) left_alone.give_up();
    // The callback holds left_alone by reference. `noting` lives in this inner block, so it is
    // gone before the slides are read and well before left_alone is destroyed.
    const ObserverSubscription noting(staged.document(), id);
    for (const PlannedStep* step : run_order(batch.steps)) {
      // The first failing step ends the staging. The steps before it exist only in the fork, which
      // is discarded on return.
      if (auto failed = run_change(staged, step->change)) {
        return EditError::deck_state("staged step " + std::to_string(step->stepIndex) +
                                     " failed: " + fmt_edit_error(*failed));
      }
    }
  }
  auto read = read_touched_slides(staged.doc(), session.package(), *batch.snapshot, touched.slides, touched.stories,
                                  parses, &left_alone.reads());
  // A deck that cannot be read back is blamed on the batch, so this is an issue at the base
  // version and not an EditError.
  if (!read) {
    return VersionedIssue{batch.baseVersion,
                          batch_error(IssueCode::Unsupported,
                                      "the batch would leave the deck invalid: " + fmt_edit_error(read.error()))};
  }
  // Steps may run and still leave the touched slides reading as before. That is a success with
  // nothing to adopt, and no update is encoded for it.
  if (touched_slides_unchanged(*batch.snapshot, *read)) return std::optional<StagedBatch>{};
  if (auto refused = check_staged_fields(batch, *read, session.package().slides)) {
    return VersionedIssue{batch.baseVersion, std::move(*refused)};
  }
  std::string update = crdt::encode_state_as_update(staged.doc(), base);
  // The size is known only once the update is encoded, so this limit is tested after the steps
  // have run.
  if (update.size() > kMaxBatchUpdateBytes) {
    return VersionedIssue{batch.baseVersion, batch_error_at(IssueCode::LimitExceeded,
                                                            "a batch's update may not exceed 67108864 bytes")};
  }
  auto decoded = decode_update(update);
  if (auto* text = std::get_if<std::string>(&decoded)) return EditError::with_text(EditErrorKind::CrdtUpdate, *text);
  // The update is lent to rehearse as a view and the fork's slides by reference. Both are moved
  // into the result only afterwards, so the moves must stay below this call.
  if (auto failed = rehearse(session, batch, touched, update, staged, *read, parses)) return *failed;
  return std::optional<StagedBatch>{StagedBatch{staged.object_counter(), std::move(update),
                                                 std::move(std::get<crdt::DecodedUpdate>(decoded)), std::move(*read)}};
}

}  // namespace

StageOutcome stage_batch(EditSession& session, const ValidatedBatch& batch) {
  auto kept = session.borrow_graphic_parses();
  // Stays empty if the session's parses were borrowed. Otherwise this staging works from its own
  // set, which ends with the call.
  GraphicParses unkept;  // while another staging holds the session's
  GraphicParses& parses = kept ? *kept : unkept;
  StageOutcome outcome = stage_with(session, batch, parses);
  // Runs whatever the outcome was, so a refused batch also sheds the parses it did not use.
  parses.drop_unused();
  return outcome;
}

// Consumes staged.decoded by moving it into apply_update, so a StagedBatch can be adopted once.
// Its objectCounter is read after that and must be left in place.
EditStatus adopt_staged(EditSession& session, StagedBatch& staged, EditHistory history) {
  // One barrier before the update and one after it keep the adopted edits apart from what comes on
  // either side. If this one fails, nothing has been applied yet.
  if (auto failed = apply_undo_barrier(session)) return failed;
  {
    std::string busy;
    std::unique_ptr<crdt::Transaction> txn;
    // Without history the transaction is opened directly under the host origin. Otherwise it goes
    // through begin_origin_transaction as a local edit, as the fork's own steps did.
    if (history == EditHistory::None) {
      txn = session.doc().transact(std::string(kHostOrigin), &busy);
      if (!txn) return EditError::deck_state(busy);
    } else {
      auto opened = begin_origin_transaction(session, OriginKind::Local);
      if (!opened) return opened.error();
      txn = std::move(*opened);
    }
    auto applied = session.doc().apply_update(*txn, std::move(staged.decoded));
    txn->commit();
    // Returns after the commit but before the closing barrier and the counter update, so neither
    // takes place for an update that failed to apply.
    if (!applied.ok) return EditError::with_text(EditErrorKind::CrdtUpdate, applied.error);
  }
  if (auto failed = apply_undo_barrier(session)) return failed;
  // Numbers the fork drew (one per new element id, at most a few per step)
  // are taken here too, so they are not drawn again.
  while (session.object_counter() < staged.objectCounter) session.take_object_number();
  return std::nullopt;
}

}  // namespace vmq::edit

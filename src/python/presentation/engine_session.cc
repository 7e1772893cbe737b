/*
 * Presents one engine edit session through the binding's DeckSession interface, turning engine
 * rows, results and errors into the binding's own records on the way out. Ordinary failures travel
 * back inside a Result, while a fault of the undo history is thrown. Slide ids and the deck record
 * are cached against the session's version counter, so repeated reads of an unchanged document do
 * no second walk. A remote merge refills the deck cache itself and reuses slide records of the
 * merge before it. Const methods write these caches without a lock, so calls on one session must
 * not overlap.
 */
#include "python/presentation/engine_session.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "edit/comments/comment_rows.h"
#include "edit/comments/comment_writes.h"
#include "edit/rows/root_access.h"
#include "edit/save/save_deck.h"
#include "edit/session/collaboration.h"
#include "edit/session/edit_session.h"
#include "edit/session/remote_update.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/stories/story_reader.h"
#include "python/engine/engine_records.h"
#include "python/presentation/render_display_list.h"

namespace vmq::python {

BindingError binding_error_of(const edit::EditError& error) {
  // The kind crosses over by a plain numeric cast, so both enums must give each kind the same
  // value. A kind inserted on one side only would shift the ones after it and mislabel errors.
  return EngineFailure{static_cast<EditErrorKind>(error.kind), edit::fmt_edit_error(error)};
}

namespace {

// Relies on Origin and edit::OriginKind numbering their values alike; the cast checks nothing.
edit::OriginKind origin_kind(Origin origin) { return static_cast<edit::OriginKind>(origin); }

CommentRecord comment_record_of(edit::CommentRow row) {
  // Fields are filled by position, so this list must follow the declaration order of
  // CommentRecord. Two neighbouring strings swapped would still compile.
  return CommentRecord{std::move(row.id),      std::move(row.slideId), std::move(row.author),
                       std::move(row.initials), std::move(row.text),   std::move(row.created),
                       row.xEmu,                row.yEmu,              std::move(row.parentId),
                       row.resolved};
}

// Common ending of the four comment writes: an engine error becomes the binding's error, and a
// change gives up its strings to the record.
Result<CommentEditRecord> comment_edit_of(edit::EditResult<edit::CommentChange> change) {
  if (!change) return binding_error_of(change.error());
  return CommentEditRecord{std::move(change->comment_id), std::move(change->slide_id),
                           std::move(change->parent_id), change->resolved};
}

edit::CommentText comment_text_of(const CommentInput& input) {
  return edit::CommentText{input.text, input.author, input.initials, input.created};
}

// The undo history is only ever taken for one call on the owner thread, so
// finding it taken is a fault of the engine, not of the caller.
[[noreturn]] void undo_history_fault(const edit::EditError& error) {
  throw std::logic_error(edit::fmt_edit_error(error));
}

class EngineSession final : public DeckSession {
 public:
  explicit EngineSession(edit::SessionPtr session) : session_(std::move(session)) {}

  std::uint64_t client_id() const override { return session_->client_id(); }

  Result<std::vector<std::string>> slide_ids() const override {
    const std::uint64_t version = session_->version();
    // A hit needs both a stored list and an equal version: a list stored at version 7 is read
    // again once the session stands at 8.
    if (slide_ids_ && slide_ids_version_ == version) return *slide_ids_;
    auto read = edit::session_slide_ids(*session_);
    if (!read.ok()) return binding_error_of(read.error());
    std::vector<std::string> ids = std::move(read.value());
    // Kept only if the version stood still during the read; otherwise the list could be filed
    // under a state it does not describe. The caller gets what was read either way.
    if (session_->version() == version) {
      slide_ids_ = ids;
      slide_ids_version_ = version;
    }
    return ids;
  }

  // Read once per deck state: the version counter moves with every change
  // of the document, and the package never changes.
  Result<std::shared_ptr<const DeckRecord>> snapshot() const override {
    // Taken before the read, so that the check after it can tell whether the document moved in
    // between.
    const std::uint64_t version = session_->version();
    if (snapshot_ && snapshot_version_ == version) return snapshot_;
    // The snapshot opening made while checking the document serves while the
    // deck is still as opened; otherwise the document is read.
    std::optional<edit::DeckSnapshot> snapshot = edit::take_opening_snapshot(*session_);
    if (!snapshot) {
      auto read = edit::snapshot_deck(*session_);
      if (!read.ok()) return binding_error_of(read.error());
      snapshot = std::move(read.value());
    }
    // The record is const and shared, so a caller may hold on to it: a later version replaces the
    // cached pointer and leaves this deck as it is.
    auto deck = std::make_shared<const DeckRecord>(deck_record_of(std::move(*snapshot)));
    if (session_->version() == version) {
      snapshot_ = deck;
      snapshot_version_ = version;
    }
    return deck;
  }

  Result<StoryRecord> story(std::string_view story_id) const override {
    // Two steps that can each fail: finding the story's text in the document, then reading its
    // runs. Both report through the same error type.
    auto text = edit::story_text(session_->doc(), story_id);
    if (!text.ok()) return binding_error_of(text.error());
    auto view = edit::read_story_runs(text.value(), story_id);
    if (!view.ok()) return binding_error_of(view.error());
    return story_record_of(view.value());
  }

  std::vector<MediaRecord> media() const override {
    std::vector<MediaRecord> out;
    out.reserve(session_->package().media.size());
    for (const pptx::MediaPart& part : session_->package().media) {
      // The bytes are copied, so the records do not depend on the package's buffers; each call
      // pays for a copy of all the media.
      out.push_back(MediaRecord{part.part_path, part.content_type,
                                std::vector<std::uint8_t>(part.bytes.begin(), part.bytes.end())});
    }
    return out;
  }

  std::vector<std::string> layouts() const override {
    std::vector<std::string> out;
    for (const pptx::SlideLayout& layout : session_->package().layouts) out.push_back(layout.part_path);
    return out;
  }

  std::string version_token() const override { return edit::version_token(*session_); }

  Result<std::vector<std::uint8_t>> save() const override {
    auto saved = edit::save_deck(*session_);
    if (!saved.ok()) return binding_error_of(saved.error());
    // The value is an lvalue here, so without the move the whole saved deck would be copied into
    // the Result.
    return std::move(saved.value());
  }

  Result<std::vector<CommentRecord>> comments() const override {
    auto rows = edit::list_comments(session_->doc());
    if (!rows) return binding_error_of(rows.error());
    std::vector<CommentRecord> out;
    out.reserve(rows->size());
    for (edit::CommentRow& row : *rows) out.push_back(comment_record_of(std::move(row)));
    return out;
  }

  Result<std::string> comment_flavor() const override {
    auto modern = edit::read_comment_flavor(session_->doc());
    if (!modern) return binding_error_of(modern.error());
    return edit::comment_flavor_name(*modern);
  }

  Result<CommentEditRecord> add_comment(Origin origin, std::string_view slide_id, const CommentInput& comment,
                                        std::int64_t x, std::int64_t y) override {
    return comment_edit_of(
        edit::add_comment(*session_, origin_kind(origin), slide_id, comment_text_of(comment), x, y));
  }

  Result<CommentEditRecord> reply_to_comment(Origin origin, std::string_view comment_id,
                                             const CommentInput& reply) override {
    return comment_edit_of(
        edit::reply_to_comment(*session_, origin_kind(origin), comment_id, comment_text_of(reply)));
  }

  Result<CommentEditRecord> set_comment_status(Origin origin, std::string_view comment_id, bool resolved) override {
    return comment_edit_of(edit::set_comment_status(*session_, origin_kind(origin), comment_id, resolved));
  }

  Result<CommentEditRecord> remove_comment(Origin origin, std::string_view comment_id) override {
    return comment_edit_of(edit::remove_comment(*session_, origin_kind(origin), comment_id));
  }

  Result<std::string> set_comment_flavor(Origin origin, std::string_view flavor) override {
    auto read_back = edit::set_comment_flavor(*session_, origin_kind(origin), flavor);
    if (!read_back) return binding_error_of(read_back.error());
    // Answers the text the engine gave back, not the argument.
    return std::move(*read_back);
  }

  std::string state_vector() override { return edit::session_state_vector(*session_); }

  std::string state_as_update() override { return *edit::cached_full_update(*session_); }

  Result<std::string> diff(std::string_view state_vector) override {
    auto update = edit::session_diff(*session_, state_vector);
    if (!update) return binding_error_of(update.error());
    return std::move(*update);
  }

  Result<std::shared_ptr<const DeckRecord>> apply_update(std::string_view update) override {
    auto merged = edit::apply_remote_update(*session_, update);
    if (!merged) return binding_error_of(merged.error());
    auto deck = std::make_shared<const DeckRecord>(merged_deck_record(**merged));
    // The merged deck is the deck at the new version: the next snapshot is it.
    snapshot_ = deck;
    // Read after the merge, so the record is filed under the state it describes. If the merge
    // moves the version from 7 to 8, the next snapshot() compares 8 with 8 and returns this same
    // pointer, while slide ids stored at 7 are read again.
    snapshot_version_ = session_->version();
    return deck;
  }

  bool undo() override { return step(edit::undo_step(*session_)); }
  bool redo() override { return step(edit::redo_step(*session_)); }

  void add_undo_barrier() override {
    // The test is the reverse of the other calls: the engine answers with an error or with
    // nothing, so a value means failure.
    if (auto failed = edit::apply_undo_barrier(*session_)) undo_history_fault(*failed);
  }

  bool can_undo() override { return stack_lengths().first > 0; }
  bool can_redo() override { return stack_lengths().second > 0; }

  void set_undo_clock(std::function<std::uint64_t()> clock) override {
    session_->undo_clock()->set_base(std::move(clock));
  }
  // Edits made through this reference go past this class, but they move the version, which is how
  // the caches notice them.
  edit::EditSession& engine() override { return *session_; }
  Result<DisplayListRecord> render_slide(std::uint64_t index, const text::FontStore& fonts) const override {
    return render_display_list(*session_, fonts, index);
  }

 private:
  // Unwraps an undo or redo outcome. The interface returns a plain bool with no room for an error,
  // so an error is thrown.
  static bool step(edit::EditResult<bool> changed) {
    if (!changed) undo_history_fault(changed.error());
    return *changed;
  }

  // The merged deck as records, sharing with the last merge's the records
  // of the slides its check kept as they were (at the same position).
  DeckRecord merged_deck_record(const edit::DeckSnapshot& merged) {
    edit::MergedSlideStamps stamps = edit::merged_slide_stamps(*session_);
    // Stamps are matched to slides by index, which means something only when there is one for each
    // slide.
    const bool numbered = stamps.stamps.size() == merged.slides.size();
    // Neither owner ordering before the other means both pointers share one control block. That
    // identifies the checker even after it has expired, where a raw address might have been
    // reused. Stamps from different checkers are not comparable.
    const bool follows = numbered && !stamps.checker.owner_before(merged_checker_) &&
                         !merged_checker_.owner_before(stamps.checker);
    DeckRecord deck;
    deck.width_emu = merged.widthEmu;
    deck.height_emu = merged.heightEmu;
    deck.slides.reserve(merged.slides.size());
    // A record is shared only at the position it was made for (it holds
    // its index), so the last merge's records are looked up by position.
    std::vector<MergedSlide> kept;
    kept.reserve(merged.slides.size());
    for (std::size_t i = 0; i < merged.slides.size(); ++i) {
      std::shared_ptr<const SlideRecord> slide;
      // With last stamps 4, 9, 2 and new ones 4, 10, 2, slides 0 and 2 are shared and slide 1 is
      // rebuilt. A slide inserted in front gives 7, 4, 9, 2: no position matches, so all four are
      // rebuilt.
      if (follows && i < merged_slides_.size() && merged_slides_[i].stamp == stamps.stamps[i]) {
        slide = merged_slides_[i].record;
      }
      if (!slide) slide = std::make_shared<const SlideRecord>(slide_record_of(merged.slides[i], i));
      // Copies the pointer, so it has to come before the move below. Without usable stamps nothing
      // is kept, and the next merge builds every record anew.
      if (numbered) kept.push_back(MergedSlide{stamps.stamps[i], slide});
      deck.slides.push_back(std::move(slide));
    }
    // Replaced only after the loop, which still reads the previous merge's records.
    merged_slides_ = std::move(kept);
    merged_checker_ = std::move(stamps.checker);
    return deck;
  }

  std::pair<std::size_t, std::size_t> stack_lengths() {
    // Both lengths come from one borrow and so describe the same moment. A history already in use
    // throws instead of counting as empty, so can_undo() does not answer false merely because it
    // is busy.
    auto undo = session_->borrow_undo();
    if (!undo) undo_history_fault(edit::EditError::deck_state("the undo history is in use"));
    return {(*undo)->undo_stack_len(), (*undo)->redo_stack_len()};
  }

  edit::SessionPtr session_;
  // What the deck read as at a version; read again once the version moves.
  mutable std::shared_ptr<const DeckRecord> snapshot_;
  // The starting 0 cannot cause a false hit, because the null snapshot_ is tested first.
  mutable std::uint64_t snapshot_version_ = 0;
  // The slide records of the last merge by position with their gate's
  // numbers, and the replica whose gate numbered them.
  struct MergedSlide {
    std::uint64_t stamp = 0;
    std::shared_ptr<const SlideRecord> record;
  };
  std::vector<MergedSlide> merged_slides_;
  // Weak, so remembering the checker for comparison does not keep it alive.
  std::weak_ptr<const void> merged_checker_;
  mutable std::optional<std::vector<std::string>> slide_ids_;
  mutable std::uint64_t slide_ids_version_ = 0;
};

}  // namespace

std::unique_ptr<DeckSession> make_engine_session(edit::SessionPtr session) {
  return std::make_unique<EngineSession>(std::move(session));
}

}  // namespace vmq::python

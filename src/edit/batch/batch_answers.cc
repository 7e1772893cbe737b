// The answers of the two batch calls and the road of one batch through
// validation, staging, the staleness checks and adoption.
#include <algorithm>
#include <set>
#include <utility>

#include "edit/batch/batch_edits.h"
#include "edit/batch/plan_text_steps.h"
#include "edit/batch/touched_slides.h"
#include "edit/requests/target_values.h"
#include "edit/snapshot/session_snapshot.h"
#include "json/sorted_value.h"

namespace vmq::edit {
namespace {

using json::SortedValue;

uint32_t shifted(uint32_t at, int64_t shift) {
  const int64_t moved = int64_t{at} + shift;
  return moved < 0 ? 0 : static_cast<uint32_t>(moved);
}

// The sum of the length changes of the story's text steps placed strictly
// before `at`.
int64_t shift_before(const std::vector<PlannedStep>& steps, const std::string& story_id, uint32_t at) {
  int64_t shift = 0;
  for (const PlannedStep& step : steps) {
    if (step.storyId != story_id) continue;
    if (const auto key = step_sort_key(step); key && key->first < at) shift += key->second;
  }
  return shift;
}

// The step's target, its range carried through the batch's other changes
// when the batch applied.
EditTarget result_target(const ValidatedBatch& batch, const PlannedStep& step, bool applied) {
  const auto* range = std::get_if<TextRange>(&step.target);
  if (range == nullptr || std::holds_alternative<AsTarget>(step.report)) return step.target;
  TextRange moved = *range;
  const auto shift = [&](uint32_t at) { return applied ? shift_before(batch.steps, range->storyId, at) : 0; };
  if (const auto* span = std::get_if<TextSpan>(&step.report)) {
    moved.start = shifted(span->start, shift(span->start));
    moved.end = moved.start + span->length;
  } else {
    moved.start = shifted(range->start, shift(range->start));
    moved.end = shifted(range->end, shift(range->end));
  }
  return moved;
}

SortedValue string_array(const std::set<std::string>& texts) {
  SortedValue out = SortedValue::array();
  for (const std::string& text : texts) out.push(SortedValue::string(text));
  return out;
}

}  // namespace

std::string validate_answer(const ValidatedBatch& batch, bool would_apply) {
  SortedValue answer = SortedValue::object();
  answer.put("baseVersion", SortedValue::string(batch.baseVersion));
  answer.put("ok", SortedValue::boolean(true));
  SortedValue previews = SortedValue::array();
  for (const PlannedStep& step : batch.steps) {
    SortedValue preview = SortedValue::object();
    preview.put("stepIndex", SortedValue::u64(step.stepIndex));
    preview.put("target", edit_target_to_json(step.target));
    preview.put("wouldChange", SortedValue::boolean(would_apply && step.changes()));
    previews.push(std::move(preview));
  }
  answer.put("previews", std::move(previews));
  answer.put("wouldApply", SortedValue::boolean(would_apply));
  return json::sorted_value_json(answer);
}

std::string apply_answer(const ValidatedBatch& batch, bool applied, const std::string& version) {
  SortedValue answer = SortedValue::object();
  answer.put("applied", SortedValue::boolean(applied));
  answer.put("baseVersion", SortedValue::string(batch.baseVersion));
  std::set<std::string> slides;
  std::set<std::string> stories;
  SortedValue receipts = SortedValue::array();
  for (const PlannedStep& step : batch.steps) {
    const bool changed = applied && step.changes();
    if (changed) {
      slides.insert(step.slideId);
      if (step.storyId) stories.insert(*step.storyId);
    }
    SortedValue receipt = SortedValue::object();
    receipt.put("changed", SortedValue::boolean(changed));
    receipt.put("stepIndex", SortedValue::u64(step.stepIndex));
    receipt.put("target", edit_target_to_json(result_target(batch, step, applied)));
    receipts.push(std::move(receipt));
  }
  answer.put("changedSlides", string_array(slides));
  answer.put("changedStories", string_array(stories));
  answer.put("ok", SortedValue::boolean(true));
  answer.put("receipts", std::move(receipts));
  answer.put("source", SortedValue::string(batch.source == EditSource::Agent ? "agent" : "host"));
  answer.put("version", SortedValue::string(version));
  return json::sorted_value_json(answer);
}

void KeptStaging::keep(const EditSession& session, std::string_view request, ValidatedBatch batch,
                       StagedBatch staged) {
  request_ = std::string(request);
  sessionId_ = session.session_id();
  version_ = session.version();
  idCounter_ = session.object_counter();
  kept_ = Kept{std::move(batch), std::move(staged)};
}

std::optional<KeptStaging::Kept> KeptStaging::take(const EditSession& session, std::string_view request) {
  std::optional<Kept> taken = std::exchange(kept_, std::nullopt);
  if (!taken || request != request_ || session.session_id() != sessionId_ || session.version() != version_ ||
      session.object_counter() != idCounter_) {
    return std::nullopt;
  }
  return taken;
}

EditResult<std::string> validate_edits(EditSession& session, const EditRequest& request, KeptStaging* kept,
                                       std::string_view text) {
  auto validated = validate_batch(session, request);
  if (auto* error = std::get_if<EditError>(&validated)) return *error;
  if (auto* issue = std::get_if<VersionedIssue>(&validated)) return failure_answer(*issue);
  ValidatedBatch& batch = std::get<ValidatedBatch>(validated);
  if (!batch.would_change()) return validate_answer(batch, false);
  auto staged = stage_batch(session, batch);
  if (auto* error = std::get_if<EditError>(&staged)) return *error;
  if (auto* issue = std::get_if<VersionedIssue>(&staged)) return failure_answer(*issue);
  auto& made = std::get<std::optional<StagedBatch>>(staged);
  std::string answer = validate_answer(batch, made.has_value());
  if (made && kept != nullptr) kept->keep(session, text, std::move(batch), std::move(*made));
  return answer;
}

EditResult<std::string> apply_edits(EditSession& session, const EditRequest& request, bool& applied,
                                    KeptStaging* kept, std::string_view text) {
  applied = false;
  // Whatever was kept is taken (or dropped) now: it serves one apply. The
  // same request text validated at this very state planned exactly this
  // batch and staged it.
  std::optional<KeptStaging::Kept> validated_staging =
      kept != nullptr ? kept->take(session, text) : std::nullopt;
  auto validated = validated_staging ? ReadOutcome<ValidatedBatch>(std::move(validated_staging->batch))
                                     : validate_batch(session, request);
  if (auto* error = std::get_if<EditError>(&validated)) return *error;
  if (auto* issue = std::get_if<VersionedIssue>(&validated)) return failure_answer(*issue);
  const ValidatedBatch& batch = std::get<ValidatedBatch>(validated);
  if (!batch.would_change()) return apply_answer(batch, false, batch.baseVersion);
  StageOutcome outcome = validated_staging
                             ? StageOutcome{std::optional<StagedBatch>(std::move(validated_staging->staged))}
                             : stage_batch(session, batch);
  if (auto* error = std::get_if<EditError>(&outcome)) return *error;
  if (auto* issue = std::get_if<VersionedIssue>(&outcome)) return failure_answer(*issue);
  auto& staged = std::get<std::optional<StagedBatch>>(outcome);
  if (!staged) return apply_answer(batch, false, batch.baseVersion);
  if (session.session_id() != batch.sessionId || session.version() != batch.versionCounter ||
      session.object_counter() != batch.idCounter) {
    return failure_answer(
        {version_token(session), batch_error_at(IssueCode::StaleVersion, "the deck changed while the batch was staged")});
  }
  if (session.doc().has_pending()) {
    return failure_answer({version_token(session), batch_error_at(IssueCode::Unsupported,
                                                                  "the deck holds updates that are not integrated yet")});
  }
  if (auto failed = adopt_staged(session, *staged, batch.history)) return *failed;
  // The rehearsal proved that the deck now reads as the fork did.
  seed_shared_snapshot(session, std::make_shared<const DeckSnapshot>(
                                    with_touched_slides(*batch.snapshot, staged->touchedSlides)));
  applied = true;
  return apply_answer(batch, true, version_token(session));
}

}  // namespace vmq::edit

/*
 * Turns one text step of a request into a PlannedStep, reading the snapshot and writing nothing to
 * the deck. Each planner starts with open_story_step, which resolves the target, cuts out its
 * current text and tests the guard. The planner then runs its own checks, picks a change or stays
 * at NoChange, and has story_step assemble the result. The first refusal ends the planning with
 * its issue. Offsets count UTF-16 units and refer to the snapshot, so no step sees the effect of
 * another one in the batch.
 */
#include "edit/batch/plan_text_steps.h"

#include "edit/batch/text_targets.h"
#include "edit/batch/utf_units.h"
#include "edit/style/message_values.h"
#include "edit/style/text_style_validation.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {
namespace {

bool has_break(std::string_view text) {
  // CR, LF, VT, U+2028 and U+2029 (E2 80 A8 / E2 80 A9).
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\v') return true;
    // Both separators take three bytes, so the two after E2 are read only when the text still
    // holds them.
    if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      return true;
    }
  }
  return false;
}

// Breaks are tested first, so a text that fails both checks is reported for its breaks.
std::optional<BatchIssue> check_inserted_text(std::string_view text, const EditTarget& target) {
  if (has_break(text)) {
    return batch_error_at(IssueCode::InvalidStep, "inserted text may not contain paragraph or line breaks", &target);
  }
  if (auto failed = check_xml_text(text)) return issue_from_edit_error(*failed, target);
  return std::nullopt;
}

// The style is validated here because the change will write it with the new text. A failure is
// Unsupported rather than InvalidStep: the style comes from the deck, not from the request.
IssueResult<TextStyle> surrounding_style(const StoryView& story, uint32_t position, const EditTarget& target) {
  TextStyle style = style_at_offset(story, position);
  if (auto failed = validate_text_style(style)) {
    return batch_error(IssueCode::Unsupported,
                       "the surrounding formatting cannot be written: " + fmt_edit_error(*failed), target);
  }
  return style;
}

const ProjectedParagraph* paragraph_holding(const StoryProjection& projection, uint32_t start, uint32_t end) {
  for (const ProjectedParagraph& p : projection.paragraphs) {
    // Both ends are inclusive, so a caret at the very end of a paragraph still belongs to it. With
    // paragraphs 0-5 and 6-9, caret 5 falls in the first and caret 6 in the second, while the
    // range 4-7 fits neither and gives null.
    if (p.start <= start && end <= p.end) return &p;
  }
  return nullptr;
}

BatchIssue fields_issue(const ProjectedParagraph& paragraph, const EditTarget& target) {
  return batch_error(IssueCode::Unsupported,
                     "saving could not keep the fields of paragraph " + quote_for_message(paragraph.id) +
                         " once it changes",
                     target);
}

std::optional<BatchIssue> check_insert_position(const ProjectedParagraph& paragraph, uint32_t position,
                                                const EditTarget& target) {
  for (const FieldRange& field : paragraph.fields) {
    // Strict on both sides, so text may go directly before or after a field: for a field at 3-7,
    // positions 3 and 7 pass and 4 to 6 are refused.
    if (field.start < position && position < field.end) {
      return batch_error_at(IssueCode::Unsupported, "text cannot be inserted inside a field", &target);
    }
  }
  return std::nullopt;
}

std::optional<BatchIssue> check_range_content(const ProjectedParagraph& paragraph, uint32_t start, uint32_t end,
                                              const EditTarget& target) {
  for (const uint32_t at : paragraph.lineBreaks) {
    if (start <= at && at < end) {
      return batch_error_at(IssueCode::Unsupported, "replacing or deleting line breaks is not supported", &target);
    }
  }
  for (const FieldRange& field : paragraph.fields) {
    // Half-open overlap: for a field at 3-7, the range 7-9 only meets its edge and passes, while
    // 6-8 shares one unit and is refused.
    if (start < field.end && field.start < end) {
      return batch_error_at(IssueCode::Unsupported, "text steps cannot change a field's text", &target);
    }
  }
  return std::nullopt;
}

// Fills in what the planners share. Touched ranges, paragraphs and the structural flag are left to
// the caller.
PlannedStep story_step(uint32_t step_index, const ResolvedTextTarget& resolved, StepChange change,
                       StepReport report) {
  PlannedStep step;
  step.slideId = resolved.projection.slide->id;
  step.shapeId = resolved.projection.shape->id;
  step.storyId = resolved.projection.story->id;
  step.target = TextRange{step.slideId, *step.shapeId, *step.storyId, resolved.start, resolved.end};
  step.change = std::move(change);
  step.report = report;
  step.stepIndex = step_index;
  return step;
}

// The two lists must grow together, since an id and its start are paired by index.
void add_paragraph(PlannedStep& step, const ProjectedParagraph& paragraph) {
  step.paragraphIds.push_back(paragraph.id);
  step.paragraphStarts.push_back(paragraph.start);
}

// The target, its text, and the guard: the opening of every story step.
struct Opened {
  ResolvedTextTarget resolved;
  std::string current;
  // The target as the request gave it, used in issues; `resolved` holds the offsets it led to.
  EditTarget echo;
};
IssueResult<Opened> open_story_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                    const TextTarget& target, const std::optional<TextGuard>& expect) {
  auto resolved = resolve_text_target(snapshot, package, target);
  if (!resolved) return std::move(resolved.issue());
  std::string current = utf16_range_text(resolved->projection.text, resolved->start, resolved->end);
  EditTarget echo = to_edit_target(target);
  if (auto mismatch = check_expected_text(current, expect, echo)) return std::move(*mismatch);
  return Opened{std::move(*resolved), std::move(current), std::move(echo)};
}

// A field the patch leaves unset asks for nothing and never differs. A set field does differ from
// a run that lacks the value, so bold=false on a run without a bold setting counts as a change.
bool differs(const std::optional<bool>& patch, const std::optional<bool>& run) { return patch && run != patch; }
bool differs(const std::optional<double>& patch, const std::optional<double>& run) {
  return patch && !(run && *run == *patch);  // NaN never equals
}
bool differs(const std::optional<std::string>& patch, const std::optional<std::string>& run) {
  return patch && run != patch;
}

}  // namespace

BatchIssue issue_from_edit_error(const EditError& error, const EditTarget& target) {
  return batch_error(IssueCode::InvalidStep, fmt_edit_error(error), target);
}

std::optional<BatchIssue> check_expected_text(std::string_view current, const std::optional<TextGuard>& expect,
                                              const EditTarget& target) {
  // The whole resolved range must match exactly; an empty expected text therefore passes only on
  // an empty range.
  if (!expect || expect->text == current) return std::nullopt;
  return batch_error(IssueCode::ContentMismatch,
                     "the target reads " + quote_for_message(current) + ", not the expected " +
                         quote_for_message(expect->text),
                     target);
}

// Walks the runs in order, keeping a running UTF-16 offset to find those that overlap the range,
// and stops at the first one the patch would alter.
bool patch_changes_range(const StoryView& story, uint32_t start, uint32_t end, const TextStylePatch& patch) {
  uint64_t at = 0;
  for (const StoryParagraph& paragraph : story.paragraphs) {
    for (const StoryRun& run : paragraph.runs) {
      const uint64_t run_start = at;
      at += utf16_count(run.text);
      if (!(run_start < end && start < at)) continue;
      const TextStyle& s = run.style;
      if (differs(patch.bold, s.bold) || differs(patch.italic, s.italic) ||
          differs(patch.font_size_pt, s.font_size_pt) || differs(patch.spacing_pt, s.spacing_pt) ||
          differs(patch.baseline_pct, s.baseline_pct) || differs(patch.font_family, s.font_family) ||
          differs(patch.underline, s.underline) || differs(patch.color, s.color)) {
        return true;
      }
    }
    // The separator between paragraphs takes one unit. Paragraphs "abc" and "de" thus put their
    // runs at 0-3 and 4-6, and the range 3-4 covers the separator alone and changes no run.
    // Without this step, later paragraphs would be compared at shifted offsets.
    at += 1;
  }
  return false;
}

// Replacing 10-14 with "ab" gives (10, -2), deleting 5-8 gives (5, -3) and inserting three units
// gives a change of +3. Lengths are widened to 64 bits before subtracting, so a shrinking edit
// goes negative instead of wrapping. Steps with another change, NoChange included, have no key.
std::optional<std::pair<uint32_t, int64_t>> step_sort_key(const PlannedStep& step) {
  if (const auto* c = std::get_if<InsertChange>(&step.change)) {
    return std::pair{c->position, static_cast<int64_t>(utf16_count(c->text))};
  }
  if (const auto* c = std::get_if<ReplaceChange>(&step.change)) {
    return std::pair{c->start, static_cast<int64_t>(utf16_count(c->text)) - (int64_t{c->end} - c->start)};
  }
  if (const auto* c = std::get_if<DeleteChange>(&step.change)) {
    return std::pair{c->start, -(int64_t{c->end} - c->start)};
  }
  return std::nullopt;
}

// `target` and `expect` must point to something for every action, and `text` as well for insert
// and replace, since they are dereferenced without a test.
IssueResult<PlannedStep> plan_text_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                        const TextStepRequest& request) {
  auto opened = open_story_step(snapshot, package, *request.target, *request.expect);
  if (!opened) return std::move(opened.issue());
  const ResolvedTextTarget& resolved = opened->resolved;
  const EditTarget& echo = opened->echo;
  const uint32_t start = resolved.start;
  const uint32_t end = resolved.end;
  const ProjectedParagraph* paragraph = paragraph_holding(resolved.projection, start, end);
  if (paragraph == nullptr) {
    return batch_error_at(IssueCode::Unsupported, "a text range must stay within one paragraph", &echo);
  }
  // Comes before the action is looked at, so even a step that would change nothing is refused in
  // such a paragraph.
  if (!paragraph->editable) return fields_issue(*paragraph, echo);
  const StoryView& story = *resolved.projection.story;
  const std::string& story_id = story.id;

  StepChange change = NoChange{};
  TextSpan span;
  uint32_t touched_start = start;
  bool point = start == end;
  switch (request.action) {
    case TextAction::Insert: {
      const std::string& text = *request.text;
      if (auto refused = check_inserted_text(text, echo)) return std::move(*refused);
      // An insert uses just one end of its range: for the target 4-9 the text goes in at 4 or at
      // 9, and the text between stays.
      const uint32_t position = request.at == InsertAt::End ? end : start;
      if (auto refused = check_insert_position(*paragraph, position, echo)) return std::move(*refused);
      touched_start = position;
      point = true;
      span = {position, 0};
      // Empty text stays NoChange with a zero-length span. It also skips the style lookup, so
      // formatting that cannot be written does not refuse it.
      if (!text.empty()) {
        auto style = surrounding_style(story, position, echo);
        if (!style) return std::move(style.issue());
        change = InsertChange{story_id, position, text, std::move(*style)};
        span.length = static_cast<uint32_t>(utf16_count(text));
      }
      break;
    }
    case TextAction::Replace: {
      const std::string& text = *request.text;
      if (auto refused = check_inserted_text(text, echo)) return std::move(*refused);
      // An empty range removes nothing, so the replace follows the rule for inserts.
      if (start == end) {
        if (auto refused = check_insert_position(*paragraph, start, echo)) return std::move(*refused);
      } else if (auto refused = check_range_content(*paragraph, start, end, echo)) {
        return std::move(*refused);
      }
      // Equal text stays NoChange, and its span still covers the text that stands there. The
      // content checks have already run, so equal text over a field is refused all the same.
      if (text == opened->current) {
        span = {start, end - start};
      } else {
        // The new text gets a single style, the one read at the start of the range, however many
        // runs the old text spanned.
        auto style = surrounding_style(story, start, echo);
        if (!style) return std::move(style.issue());
        change = ReplaceChange{story_id, start, end, text, std::move(*style)};
        span = {start, static_cast<uint32_t>(utf16_count(text))};
      }
      break;
    }
    case TextAction::Delete:
      span = {start, 0};
      // Deleting an empty range is accepted as NoChange, with nothing checked beyond the
      // paragraph.
      if (start != end) {
        if (auto refused = check_range_content(*paragraph, start, end, echo)) return std::move(*refused);
        change = DeleteChange{story_id, start, end};
      }
      break;
  }
  PlannedStep step = story_step(request.stepIndex, resolved, std::move(change), span);
  // Recorded even when the change is NoChange, so the step keeps its place in the touched ranges.
  step.touched.push_back({point, touched_start, end});
  add_paragraph(step, *paragraph);
  return step;
}

// Unlike the character steps, formatting may span several paragraphs; every one of them must be
// editable, and all are listed in the step.
IssueResult<PlannedStep> plan_format_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                          uint32_t step_index, const FormatTextStep& request) {
  auto opened = open_story_step(snapshot, package, request.target, request.expect);
  if (!opened) return std::move(opened.issue());
  const ResolvedTextTarget& resolved = opened->resolved;
  const EditTarget& echo = opened->echo;
  const TextStylePatch& patch = request.patch;
  if (auto failed = validate_text_style(patch.font_family, patch.underline, patch.color, patch.font_size_pt,
                                        patch.spacing_pt, patch.baseline_pct)) {
    return issue_from_edit_error(*failed, echo);
  }
  const uint32_t start = resolved.start;
  const uint32_t end = resolved.end;
  const auto paragraphs = paragraphs_in_range(resolved.projection, start, end);
  for (const ProjectedParagraph* paragraph : paragraphs) {
    if (!paragraph->editable) return fields_issue(*paragraph, echo);
    for (const FieldRange& field : paragraph->fields) {
      // A field must lie wholly inside or wholly outside the range. For a field at 3-7, the ranges
      // 3-7 and 0-9 pass, 5-9 fails on its start and 0-5 on its end. A caret at 5 is refused too,
      // although it would format nothing.
      if ((field.start < start && start < field.end) || (field.start < end && end < field.end)) {
        return batch_error_at(IssueCode::Unsupported, "formatting part of a field would unbind it", &echo);
      }
    }
  }
  const StoryView& story = *resolved.projection.story;
  StepChange change = NoChange{};
  // An empty range, or a patch that every overlapped run already satisfies, stays NoChange.
  if (start < end && patch_changes_range(story, start, end, patch)) {
    change = FormatChange{story.id, start, end, patch};
  }
  // Formatting leaves the text and its length alone, so the result is reported at the target's own
  // range.
  PlannedStep step = story_step(step_index, resolved, std::move(change), OwnRange{});
  step.touched.push_back({start == end, start, end});
  for (const ProjectedParagraph* paragraph : paragraphs) add_paragraph(step, *paragraph);
  return step;
}

IssueResult<PlannedStep> plan_alignment_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                             uint32_t step_index, const SetParagraphAlignmentStep& request) {
  auto opened = open_story_step(snapshot, package, request.target, request.expect);
  if (!opened) return std::move(opened.issue());
  const ResolvedTextTarget& resolved = opened->resolved;
  const EditTarget& echo = opened->echo;
  // An unset alignment passes this check and goes on as a request to clear the setting.
  if (request.alignment && !is_paragraph_alignment(*request.alignment)) {
    return issue_from_edit_error(
        EditError::with_text(EditErrorKind::InvalidText,
                             "unrecognized paragraph alignment " + quoted_text(*request.alignment)),
        echo);
  }
  const auto paragraphs = paragraphs_in_range(resolved.projection, resolved.start, resolved.end);
  bool unchanged = true;
  for (const ProjectedParagraph* paragraph : paragraphs) {
    // One paragraph that differs is enough to plan the change for the whole range. When clearing,
    // the step is NoChange only if none of the paragraphs has an alignment set.
    unchanged = unchanged && (request.alignment ? paragraph->alignment == request.alignment : !paragraph->alignment);
  }
  StepChange change = NoChange{};
  if (!unchanged) {
    change = AlignmentChange{resolved.projection.story->id, resolved.start, resolved.end, request.alignment};
  }
  PlannedStep step = story_step(step_index, resolved, std::move(change), OwnRange{});
  // No touched range is added here: the structural flag and the paragraph list describe where the
  // step acts.
  step.structural = true;
  for (const ProjectedParagraph* paragraph : paragraphs) add_paragraph(step, *paragraph);
  return step;
}

}  // namespace vmq::edit

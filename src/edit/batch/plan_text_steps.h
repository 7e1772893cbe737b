// Planning the steps that address text in a story: the three character
// steps (insert, replace, delete), formatting and paragraph alignment. Each
// resolves its target over the snapshot, checks guards, paragraphs, line
// breaks and fields, and returns the planned step or one issue.
#pragma once

#include <optional>
#include <string>

#include "edit/batch/batch_edits.h"

namespace vmq::edit {

enum class TextAction : uint8_t { Insert, Replace, Delete };

struct TextStepRequest {
  uint32_t stepIndex = 0;
  const TextTarget* target = nullptr;
  const std::optional<TextGuard>* expect = nullptr;
  TextAction action = TextAction::Insert;
  InsertAt at = InsertAt::Start;
  const std::string* text = nullptr;  // insert and replace
};

IssueResult<PlannedStep> plan_text_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                        const TextStepRequest& request);

IssueResult<PlannedStep> plan_format_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                          uint32_t step_index, const FormatTextStep& step);

IssueResult<PlannedStep> plan_alignment_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                             uint32_t step_index, const SetParagraphAlignmentStep& step);

// "invalid-step" with the error's display text.
BatchIssue issue_from_edit_error(const EditError& error, const EditTarget& target);

// The guard check shared by every step with a text guard.
std::optional<BatchIssue> check_expected_text(std::string_view current, const std::optional<TextGuard>& expect,
                                              const EditTarget& target);

// Whether applying the patch to [start, end) would change any run.
bool patch_changes_range(const StoryView& story, uint32_t start, uint32_t end, const TextStylePatch& patch);

// The position and signed length change of an insert, replace or delete.
std::optional<std::pair<uint32_t, int64_t>> step_sort_key(const PlannedStep& step);

}  // namespace vmq::edit

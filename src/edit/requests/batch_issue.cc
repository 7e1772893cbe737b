/*
 * Turns a refusal into its JSON answer, naming the code through a fixed table and leaving out the
 * optional members that are not set.
 */
#include "edit/requests/batch_issue.h"

#include <array>

#include "edit/requests/target_values.h"

namespace vmq::edit {

std::string_view issue_code_name(IssueCode code) {
  // Indexed by the enum's numeric value, so the order must match IssueCode and a new code needs
  // its name at the same position.
  static constexpr std::array<std::string_view, 8> kNames = {
      "stale-version",     "missing-target", "ambiguous-target", "content-mismatch",
      "overlapping-steps", "unsupported",    "invalid-step",     "limit-exceeded"};
  size_t index = static_cast<size_t>(code);
  // A value beyond the table, such as 8, reads as "invalid-step" instead of indexing past the end.
  return index < kNames.size() ? kNames[index] : "invalid-step";
}

json::SortedValue batch_issue_to_value(std::string_view version, const BatchIssue& issue) {
  using json::SortedValue;
  SortedValue failure = SortedValue::object();
  failure.put("code", SortedValue::string(std::string(issue_code_name(issue.code))));
  // Tests presence, not value, so step 0 is still reported.
  if (issue.stepIndex) failure.put("stepIndex", SortedValue::u64(*issue.stepIndex));
  if (issue.conflictingStepIndex) failure.put("conflictingStepIndex", SortedValue::u64(*issue.conflictingStepIndex));
  if (issue.target) failure.put("target", edit_target_to_json(*issue.target));
  failure.put("message", SortedValue::string(issue.message));
  SortedValue answer = SortedValue::object();
  answer.put("version", SortedValue::string(std::string(version)));
  answer.put("failure", std::move(failure));
  return answer;
}

}  // namespace vmq::edit

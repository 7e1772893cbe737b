// BatchIssue: the one reason a batch, a read-out or a search is refused, as
// its answer reports it: a code, a message, the step indexes it concerns and
// the target of the step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "edit/requests/targets.h"
#include "json/sorted_value.h"
#include "values/boxed.h"

namespace vmq::edit {

// In their fixed numbering.
enum class IssueCode : uint8_t {
  StaleVersion,      // "stale-version"
  MissingTarget,     // "missing-target"
  AmbiguousTarget,   // "ambiguous-target"
  ContentMismatch,   // "content-mismatch"
  OverlappingSteps,  // "overlapping-steps"
  Unsupported,       // "unsupported"
  InvalidStep,       // "invalid-step"
  LimitExceeded,     // "limit-exceeded"
};

std::string_view issue_code_name(IssueCode code);

struct BatchIssue {
  std::string message;
  std::optional<uint32_t> stepIndex;
  std::optional<uint32_t> conflictingStepIndex;
  Boxed<EditTarget> target;
  IssueCode code = IssueCode::InvalidStep;
};

// {"failure": {"code", "conflictingStepIndex" and "stepIndex" (only when
// set), "message", "target" (only when set)}, "version": version}; the
// caller adds "ok": false. The failure writer of every answer that reports
// an issue.
json::SortedValue batch_issue_to_value(std::string_view version, const BatchIssue& issue);

}  // namespace vmq::edit

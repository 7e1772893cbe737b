// Building the issue records of batches, read-outs and searches, and the
// quoted form of ids and texts inside their messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "edit/requests/batch_issue.h"
#include "edit/requests/targets.h"

namespace vmq::edit {

// Messages keep at most this many characters; a longer one is cut and
// gains "…".
inline constexpr size_t kIssueMessageChars = 512;
// A target is kept in an issue only when its JSON form fits in this.
inline constexpr uint64_t kIssueTargetBytes = 65536;

// An issue without step indexes; the target is copied only when it fits.
BatchIssue batch_error(IssueCode code, std::string message, const EditTarget* target = nullptr);
BatchIssue batch_error_at(IssueCode code, std::string_view message, const EditTarget* target = nullptr);
inline BatchIssue batch_error(IssueCode code, std::string message, const EditTarget& target) {
  return batch_error(code, std::move(message), &target);
}

// The id or text in double quotes with \" \\ \t \r \n \0 and \u{hex} for
// other control characters; after 64 characters it is cut and "…" follows
// the closing quote.
std::string quote_for_message(std::string_view text);

// A value or the one issue that refused it.
template <typename T>
class IssueResult {
 public:
  IssueResult(T value) : state_(std::move(value)) {}            // NOLINT
  IssueResult(BatchIssue issue) : state_(std::move(issue)) {}   // NOLINT
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  BatchIssue& issue() { return std::get<1>(state_); }
  const BatchIssue& issue() const { return std::get<1>(state_); }

 private:
  std::variant<T, BatchIssue> state_;
};

// Whether the target's JSON form fits in `budget` bytes.
bool edit_target_fits(const EditTarget& target, uint64_t budget);

}  // namespace vmq::edit

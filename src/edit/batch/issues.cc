/*
 * Builds issue records within fixed limits: a long message is cut on a character boundary, and an
 * oversized target is left out while the issue itself stands. Quoted ids and texts share the same
 * cutting helper.
 */
#include "edit/batch/issues.h"

#include "edit/batch/utf_units.h"
#include "edit/requests/request_json.h"
#include "edit/style/message_values.h"

namespace vmq::edit {
namespace {

// Byte length of the first `chars` characters of the text, or none when it
// holds no more than that.
std::optional<size_t> cut_after_chars(std::string_view text, size_t chars) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (is_utf8_continuation(static_cast<unsigned char>(text[i]))) continue;
    // Continuation bytes are skipped, so this is the lead byte of the first character too many:
    // for "aéb" and 2 characters the cut is at byte 3.
    if (seen == chars) return i;
    ++seen;
  }
  return std::nullopt;
}

BatchIssue make_issue(IssueCode code, std::string message, const EditTarget* target) {
  BatchIssue issue;
  issue.code = code;
  if (const auto cut = cut_after_chars(message, kIssueMessageChars)) {
    message.resize(*cut);
    message += "\u2026";
  }
  issue.message = std::move(message);
  if (target != nullptr && edit_target_fits(*target, kIssueTargetBytes)) issue.target = *target;
  return issue;
}

}  // namespace

bool edit_target_fits(const EditTarget& target, uint64_t budget) {
  json::BudgetedWriter sink(budget);
  json::Writer writer(sink);
  return json::Codec<EditTarget>::write(writer, target) && writer.ok();
}

BatchIssue batch_error(IssueCode code, std::string message, const EditTarget* target) {
  return make_issue(code, std::move(message), target);
}

BatchIssue batch_error_at(IssueCode code, std::string_view message, const EditTarget* target) {
  return make_issue(code, std::string(message), target);
}

std::string quote_for_message(std::string_view text) {
  // Cutting before quoting counts characters of the source, not of its escapes, and cannot split
  // an escape in two.
  if (const auto cut = cut_after_chars(text, 64)) return quoted_text(text.substr(0, *cut)) + "\u2026";
  return quoted_text(text);
}

}  // namespace vmq::edit

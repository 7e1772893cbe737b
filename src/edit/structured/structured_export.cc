/*
 * Runs the option check, the deck walk and the wrapping of results for the exports. The byte
 * exports share export_bytes, which opens a session and walks its opening snapshot when there is
 * one; the session export walks the caller's session directly. Refused options and engine errors
 * stay apart in the result, so a caller can tell one from the other.
 */
#include "edit/structured/structured_export.h"

#include <utility>

#include "edit/session/open_from_bytes.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/structured/export_options.h"
#include "edit/structured/walk/structured_walk.h"

namespace vmq::edit {

namespace {

BytesExportOutcome export_bytes(std::span<const uint8_t> bytes, const PptxExportOptions& options,
                                WrittenContent* written) {
  // Comes before opening, so refused options cost no parsing.
  std::variant<CheckedExportOptions, ExportFailure> checked = check_export_options(options);
  if (ExportFailure* refused = std::get_if<ExportFailure>(&checked)) return std::move(*refused);
  EditResult<SessionPtr> session = open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
  if (!session) return ExportEngineFailure{fmt_edit_error(session.error())};
  // Opening worked out the deck's snapshot from its package; the walk reads
  // that, and the session never builds its document.
  const CheckedExportOptions& walk_options = std::get<CheckedExportOptions>(checked);
  // The snapshot is moved into the walk; without one the walk reads through the session itself.
  std::optional<DeckSnapshot> opening = take_opening_snapshot(**session);
  EditResult<PptxStructuredContent> content =
      opening ? walk_opening_snapshot(**session, std::move(*opening), walk_options, AnchorScope::Snapshot, written)
              : walk_structured_content(**session, walk_options, AnchorScope::Snapshot, written);
  if (!content) return ExportEngineFailure{fmt_edit_error(content.error())};
  return std::move(*content);
}

}  // namespace

BytesExportOutcome export_from_bytes(std::span<const uint8_t> bytes, const PptxExportOptions& options) {
  return export_bytes(bytes, options, nullptr);
}

WrittenExportOutcome export_written_from_bytes(std::span<const uint8_t> bytes, const PptxExportOptions& options) {
  WrittenContent written;
  // Set before the walk, because admit_paragraph looks at this flag as it admits each paragraph;
  // setting it later would keep nothing.
  written.keep_paragraphs = true;
  BytesExportOutcome outcome = export_bytes(bytes, options, &written);
  if (auto* content = std::get_if<PptxStructuredContent>(&outcome)) {
    // Moving the content keeps its paragraphs where the pieces point.
    return WrittenExport{std::move(*content), std::move(written)};
  }
  // The two outcome variants differ in their first alternative, so failures are taken out and
  // wrapped again.
  if (auto* refused = std::get_if<ExportFailure>(&outcome)) return std::move(*refused);
  return std::get<ExportEngineFailure>(std::move(outcome));
}

EditResult<SessionExportAnswer> export_session_structured(const EditSession& session,
                                                          const PptxExportOptions& options) {
  SessionExportAnswer answer;
  answer.version = version_token(session);
  std::variant<CheckedExportOptions, ExportFailure> checked = check_export_options(options);
  if (ExportFailure* refused = std::get_if<ExportFailure>(&checked)) {
    // A refusal is an answer and carries the version; a walk error below returns without one.
    answer.result = std::move(*refused);
    return answer;
  }
  EditResult<PptxStructuredContent> content =
      walk_structured_content(session, std::get<CheckedExportOptions>(checked), AnchorScope::Session);
  if (!content) return content.error();
  answer.result = std::move(*content);
  return answer;
}

}  // namespace vmq::edit

// The two structured exports: of .pptx bytes (a session opened and dropped
// for the call, anchors of scope "snapshot") and of an open deck (scope
// "session", with the deck's version token).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/structured/content/content_records.h"
#include "edit/structured/content/written_content.h"

namespace vmq::edit {

// The content, the refusal of the options, or the engine's failure text
// ("could not parse PPTX: ..." when the bytes do not load).
struct ExportEngineFailure {
  std::string message;
};
using BytesExportOutcome = std::variant<PptxStructuredContent, ExportFailure, ExportEngineFailure>;
BytesExportOutcome export_from_bytes(std::span<const uint8_t> bytes, const PptxExportOptions& options);

// The same for a caller that writes the content's text next: the content
// with what its walk wrote already (write_content_json with `written`
// copies that instead of writing it again).
struct WrittenExport {
  PptxStructuredContent content;
  WrittenContent written;
};
using WrittenExportOutcome = std::variant<WrittenExport, ExportFailure, ExportEngineFailure>;
WrittenExportOutcome export_written_from_bytes(std::span<const uint8_t> bytes, const PptxExportOptions& options);

// The content or the refusal, each with the version token taken before the
// walk; a deck-document error of the walk alone.
struct SessionExportAnswer {
  std::variant<PptxStructuredContent, ExportFailure> result;
  std::string version;
};
EditResult<SessionExportAnswer> export_session_structured(const EditSession& session,
                                                          const PptxExportOptions& options);

}  // namespace vmq::edit

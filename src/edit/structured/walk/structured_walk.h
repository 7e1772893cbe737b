// The structured walk of an open deck: slides, their shapes, notes and
// comments, with diagnostics, inside the caller's block, byte and step
// limits. Reaching a limit truncates; only deck-document errors fail.
#pragma once

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/structured/content/content_records.h"
#include "edit/structured/export_options.h"

namespace vmq::edit {

EditResult<PptxStructuredContent> walk_structured_content(const EditSession& session,
                                                          const CheckedExportOptions& options, AnchorScope scope);

}  // namespace vmq::edit

// The structured walk of an open deck: slides, their shapes, notes and
// comments, with diagnostics, inside the caller's block, byte and step
// limits. Reaching a limit truncates; only deck-document errors fail.
#pragma once

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/structured/content/content_records.h"
#include "edit/structured/content/written_content.h"
#include "edit/structured/export_options.h"

namespace vmq::edit {

// Reads the session's document when it has one, else the snapshot of its
// package (what the document would read back as), building no document.
// With `written`, the walk leaves there what it wrote on the way (the
// paragraph texts when asked for, and the content's charged length).
EditResult<PptxStructuredContent> walk_structured_content(const EditSession& session,
                                                          const CheckedExportOptions& options, AnchorScope scope,
                                                          WrittenContent* written = nullptr);

// The same over `snapshot`, the opening snapshot of a session that has no
// document yet (take_opening_snapshot), so it need not be worked out again.
EditResult<PptxStructuredContent> walk_opening_snapshot(const EditSession& session, DeckSnapshot snapshot,
                                                        const CheckedExportOptions& options, AnchorScope scope,
                                                        WrittenContent* written = nullptr);

}  // namespace vmq::edit

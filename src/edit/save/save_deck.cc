/*
 * Picks the cheapest correct way to produce the package bytes: source parts written again when
 * nothing differs, a plan and patches otherwise. A session passes through the guards first, then
 * becomes a snapshot, which is compared with a baseline. Both save_snapshot overloads end in the
 * same comparison, and package errors leave through one conversion to write errors.
 */
#include "edit/save/save_deck.h"

#include <utility>
#include <variant>

#include "edit/save/pending_source.h"
#include "edit/save/save_plan.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "pptx/write/save_package.h"

namespace vmq::edit {

namespace {

// Moves the bytes out of the package result, or keeps just the display text of its error.
EditResult<std::vector<uint8_t>> written(opc::PackageResult<std::vector<uint8_t>> result) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    return EditError::with_text(EditErrorKind::Write, error->display());
  }
  return std::move(std::get<std::vector<uint8_t>>(result));
}

EditError no_source_bytes() {
  return EditError::with_text(EditErrorKind::Write,
                              "this session carries no source file bytes; open it from the file, or from the "
                              "update plus the source file, to save");
}

}  // namespace

EditResult<std::vector<uint8_t>> save_snapshot(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                               const pptx::PptxPackage& package) {
  if (package.source_parts.empty()) return no_source_bytes();
  // Equal snapshots skip planning entirely, so no shape id has to be resolved against the source.
  if (current == baseline) return written(pptx::write::reopen_source_package(package));
  auto plan = plan_save(current, baseline, package);
  if (!plan) return plan.error();
  return written(pptx::write::save_package(package, *plan));
}

EditResult<std::vector<uint8_t>> save_snapshot(const DeckSnapshot& current, const pptx::PptxPackage& package) {
  if (package.source_parts.empty()) return no_source_bytes();
  // The baseline is the snapshot of the document opening wrote.
  auto baseline = snapshot_of_package(package);
  // A failed baseline ends the save; without one, changed and unchanged parts could not be told
  // apart.
  if (!baseline) return baseline.error();
  return save_snapshot(current, *baseline, package);
}

EditResult<std::vector<uint8_t>> save_deck(const EditSession& session) {
  const pptx::PptxPackage& package = session.package();
  if (package.source_parts.empty()) return no_source_bytes();
  // Until the document is built the deck is the package as opened.
  if (!session.has_document()) return written(pptx::write::reopen_source_package(package));
  // Runs before the snapshot and even for an otherwise unchanged deck, because formatting still
  // waiting for the source would be lost silently.
  if (auto pending = check_pending_source(session.doc(), session.client_id())) return *pending;
  auto current = snapshot_deck(session);
  if (!current) return current.error();
  // Opening worked the baseline out already, unless the session was made
  // some other way.
  if (const auto baseline = source_snapshot(session)) return save_snapshot(*current, *baseline, package);
  // With no stored baseline, this overload builds one from the package.
  return save_snapshot(*current, package);
}

}  // namespace vmq::edit

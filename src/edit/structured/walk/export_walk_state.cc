/*
 * Supplies shared pieces of the walk state: cached part hashes, and diagnostics that are counted
 * per code and then charged to the same byte budget as the content, so one that does not fit stops
 * the whole walk.
 */
#include "edit/structured/walk/export_walk_state.h"

#include <utility>

#include "edit/session/sha256_digest.h"

namespace vmq::edit {

const std::optional<std::string>& ExportWalkState::part_sha256(std::string_view part) {
  auto found = part_hashes.find(part);
  if (found != part_hashes.end()) return found->second;
  std::optional<std::string> hash;
  for (const opc::PackagePart& source : package.source_parts) {
    if (source.path == part) {
      hash = sha256_hex(source.bytes.view());
      break;
    }
  }
  // A missing part is cached too, so the list is not searched twice for it. Map entries do not
  // move, so the returned reference survives later insertions.
  return part_hashes.emplace(std::string(part), std::move(hash)).first->second;
}

void push_diagnostic(ExportWalkState& state, DiagnosticCode code, DiagnosticSeverity severity,
                     std::optional<PptxAnchor> anchor, std::string message) {
  if (state.stopped || state.diagnostics.size() >= kMaxDiagnostics) return;
  // Counts dropped diagnostics too, so the 101st passes as the Info note and the 102nd returns
  // below.
  uint64_t count = ++state.code_counts[static_cast<size_t>(code)];
  ExportDiagnostic diagnostic{code, severity, std::move(anchor), std::move(message)};
  if (count == kMaxDiagnosticsPerCode + 1) {
    diagnostic = ExportDiagnostic{code, DiagnosticSeverity::Info, std::nullopt,
                                  "Further diagnostics with this code were omitted."};
  } else if (count > kMaxDiagnosticsPerCode + 1) {
    return;
  }
  // Diagnostics cost bytes but no block.
  state.admit(state.diagnostics, std::move(diagnostic), false);
}

ExportDiagnostic make_stop_note() {
  return {DiagnosticCode::Truncated, DiagnosticSeverity::Warning, std::nullopt,
          "The export stopped at its limits; content after this point is not included."};
}

bool string_list_contains(std::string_view text, const std::vector<std::string>& list) {
  for (const std::string& item : list) {
    if (item == text) return true;
  }
  return false;
}


}  // namespace vmq::edit

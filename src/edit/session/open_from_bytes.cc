/*
 * Chains the client id check, the package parse and the opening of the session; the first step
 * that fails returns its error.
 */
#include "edit/session/open_from_bytes.h"

#include <utility>
#include <variant>

#include "edit/session/open_session.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {

EditResult<SessionPtr> open_session_from_bytes(std::span<const uint8_t> bytes, const pptx::ParseLimits& limits,
                                               uint64_t client_id) {
  // Checked ahead of the parse, so a bad id is refused without loading the package.
  if (!valid_session_client_id(client_id)) return EditError::invalid_client_id(client_id);
  auto loaded = pptx::load::parse_package(bytes, limits);
  if (auto* failed = std::get_if<opc::PackageError>(&loaded)) {
    return EditError::with_text(EditErrorKind::Parse, failed->display());
  }
  return open_session(std::move(std::get<pptx::PptxPackage>(loaded)), client_id);
}

}  // namespace vmq::edit

/*
 * Maps an origin kind to the byte string its transactions carry; only Local depends on the client
 * id.
 */
#include "edit/session/origin.h"

#include "edit/undo/undo_clock.h"

namespace vmq::edit {

std::string origin_bytes(OriginKind kind, uint64_t client_id) {
  switch (kind) {
    case OriginKind::Local:
      return local_origin(client_id);
    case OriginKind::Agent:
      return std::string(kAgentOrigin);
    case OriginKind::Remote:
      return std::string(kRemoteOrigin);
    case OriginKind::System:
      return std::string(kSystemOrigin);
  }
  // A number outside the enum lands here.
  return std::string(kSystemOrigin);
}

}  // namespace vmq::edit

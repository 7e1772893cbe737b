#include "edit/update/state_vector_reader.h"

#include <string>

#include "crdt/encoding/reader.h"
#include "crdt/update/update.h"

namespace vmq::edit {
namespace {

EditError refuse(std::string reason) { return EditError::with_text(EditErrorKind::CrdtStateVector, std::move(reason)); }

// The entry count: at most five bytes, below 2^32.
bool read_entry_count(std::string_view bytes, uint64_t* count, size_t* used) {
  uint64_t value = 0;
  for (size_t i = 0; i < 5; ++i) {
    if (i >= bytes.size()) return false;
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (i == 4 && byte > 15) return false;
    value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
    if ((byte & 0x80) == 0) {
      *count = value;
      *used = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

EditResult<crdt::StateVector> read_peer_state_vector(std::string_view bytes) {
  if (bytes.empty()) return refuse("state vector is empty");
  uint64_t count = 0;
  size_t used = 0;
  if (!read_entry_count(bytes, &count, &used)) return refuse("invalid state vector entry count");
  if (count > kMaxStateVectorEntries) {
    return refuse("state vector contains " + std::to_string(count) + " entries, exceeds the " +
                  std::to_string(kMaxStateVectorEntries) + "-entry limit");
  }
  const size_t payload = bytes.size() - used;
  if (count > payload / 2) return refuse("state vector entry count exceeds its payload");
  crdt::Reader in(bytes.substr(used));
  crdt::StateVector vector;
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    const uint64_t client = in.read_var_uint();
    const uint64_t clock = in.read_var_uint();
    if (in.ok() && clock > UINT32_MAX) in.fail(std::string(crdt::decode_text::kBadVarInt));
    if (in.ok()) vector[client] = clock;
  }
  if (!in.ok()) return refuse(in.error());
  if (!in.at_end()) return refuse("state vector contains trailing bytes");
  return vector;
}

}  // namespace vmq::edit

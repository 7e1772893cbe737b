// The v1 update format: decoding into a DecodedUpdate (validated, touching no
// document), encoding of a document's state and of state vectors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "crdt/model/block.h"
#include "crdt/model/id.h"

namespace vmq::crdt {

class Doc;

// One decoded struct; Skip structs are dropped while decoding.
struct StructRef {
  ID id;
  uint64_t len = 0;
  bool is_gc = false;
  std::optional<ID> origin;
  std::optional<ID> right_origin;
  // Only when neither origin is present: a root name or a parent item id.
  std::variant<std::monostate, std::string, ID> parent;
  std::optional<std::string> parent_sub;
  Content content;  // items only
};

struct DecodedUpdate {
  // Per client, structs in clock order.
  std::vector<std::pair<uint64_t, std::vector<StructRef>>> clients;
  DeleteSet delete_set;
};

struct DecodeResult {
  std::optional<DecodedUpdate> update;
  std::string error;  // set when update is empty
  size_t position = 0;  // read position after the update (on success)
};

// Reads one update from the start of bytes; bytes after it are not read and
// `position` tells where it ended.
DecodeResult decode_update_v1(std::string_view bytes);

// Encodes everything of the document the state vector does not cover, plus
// the document's whole delete set. Structs and deletions still waiting for
// earlier updates go along (with Skip structs over the gaps), so a replica
// built from the result waits for the same updates.
std::string encode_state_as_update(const Doc& doc, const StateVector& remote = {});
// The length of encode_state_as_update(doc, remote), found without building
// it and without making deferred values that can tell their length.
uint64_t state_as_update_size(const Doc& doc, const StateVector& remote = {});
// Whether encode_state_as_update(doc) is at most `limit` bytes long, found
// by a count with the bounds of deferred bytes, and an exact count only
// when that one goes over.
bool state_as_update_fits(const Doc& doc, uint64_t limit);

// Blocks from `since` on plus the given delete set (one transaction's change).
std::string encode_update_since(const Doc& doc, const StateVector& since, const DeleteSet& deletes);

std::string encode_state_vector(const StateVector& sv);
struct StateVectorResult {
  std::optional<StateVector> vector;
  std::string error;
  size_t position = 0;
};
StateVectorResult decode_state_vector(std::string_view bytes);

}  // namespace vmq::crdt

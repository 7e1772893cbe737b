// Identifiers, state vectors and delete sets of the Yjs data model.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vmq::crdt {

struct ID {
  uint64_t client = 0;
  uint64_t clock = 0;
  bool operator==(const ID&) const = default;
};

// Client id to the next clock this document expects from that client.
using StateVector = std::map<uint64_t, uint64_t>;

struct DeleteRange {
  uint64_t clock = 0;
  uint64_t len = 0;
  bool operator==(const DeleteRange&) const = default;
};

// Per client, ranges of deleted clocks. After normalize() the ranges of each
// client are sorted, disjoint and non-adjacent.
class DeleteSet {
 public:
  void add(uint64_t client, uint64_t clock, uint64_t len);
  void normalize();
  void merge_from(const DeleteSet& other);
  bool contains(ID id) const;  // needs normalize()
  bool empty() const { return clients_.empty(); }
  const std::map<uint64_t, std::vector<DeleteRange>>& clients() const { return clients_; }
  std::map<uint64_t, std::vector<DeleteRange>>& clients() { return clients_; }
  bool operator==(const DeleteSet&) const = default;

 private:
  std::map<uint64_t, std::vector<DeleteRange>> clients_;
};

}  // namespace vmq::crdt

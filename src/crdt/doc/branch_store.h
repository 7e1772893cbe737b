// The branches of a document, numbered in the order made, at addresses that
// never move. A deck holds thousands of them, so they come in chunks rather
// than one allocation each, and a branch's number finds its counterpart in
// a copy of the document without any lookup table. Internal to the library.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "crdt/model/block.h"

namespace vmq::crdt {

class BranchStore {
 public:
  BranchStore() = default;
  BranchStore(const BranchStore&) = delete;
  BranchStore& operator=(const BranchStore&) = delete;

  // A new, empty branch numbered size() before the call.
  Branch* make() {
    if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<Branch[]>(kChunk));
    Branch* branch = &chunks_.back()[size_ % kChunk];
    branch->serial = size_++;
    return branch;
  }
  // Copies every branch of `from` (this store being empty), each under its
  // own number; their pointers still name `from`'s blocks and branches.
  void copy_from(const BranchStore& from) {
    chunks_.reserve(from.chunks_.size());
    for (size_t serial = 0; serial < from.size_; ++serial) *make() = from[serial];
  }
  Branch& operator[](size_t serial) { return chunks_[serial / kChunk][serial % kChunk]; }
  const Branch& operator[](size_t serial) const { return chunks_[serial / kChunk][serial % kChunk]; }
  size_t size() const { return size_; }

 private:
  static constexpr size_t kChunk = 128;
  std::vector<std::unique_ptr<Branch[]>> chunks_;
  size_t size_ = 0;
};

}  // namespace vmq::crdt

// Reading a package's entries ahead of the in-turn pass, side by side.
//
// Each entry is read as it would be if every entry before it had read as
// declared, which is the only way the in-turn read ever reaches it. Only
// reads that succeed are kept: those give exactly the bytes the in-turn read
// would give. The in-turn pass takes them and reads again, in turn and
// under the real cap, any entry without a kept result, so every error, its
// order and its text come from the in-turn read alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "opc/package/task_runner.h"
#include "opc/zip/zip_archive.h"

namespace vmq::opc::detail {

class EntriesAhead {
 public:
  // `reads` are the entries the in-turn pass reads, in its order; they and
  // `archive` must outlive this.
  EntriesAhead(const zip::ZipArchive& archive, const std::vector<const zip::ZipEntry*>& reads,
               uint64_t max_inflated_bytes, std::shared_ptr<const void> source_owner);
  ~EntriesAhead();
  EntriesAhead(const EntriesAhead&) = delete;
  EntriesAhead& operator=(const EntriesAhead&) = delete;

  // Reads on `runner` when it finds the work worth its threads; else leaves
  // every entry to the in-turn pass.
  void read(TaskRunner& runner);

  // The bytes of reads[index] when they were read ahead and passed every
  // check; null otherwise.
  const SharedBytes* result(size_t index) const;

 private:
  struct Piece;
  struct Entry;

  void plan(uint64_t max_inflated_bytes);
  void read_piece(const Piece& piece);
  void finish_stored(Entry& entry);

  const zip::ZipArchive& archive_;
  const std::vector<const zip::ZipEntry*>& reads_;
  std::shared_ptr<const void> source_owner_;
  std::vector<Entry> entries_;
  std::vector<Piece> pieces_;
  uint64_t cost_ = 0;
};

}  // namespace vmq::opc::detail

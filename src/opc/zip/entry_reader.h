// Streams the uncompressed bytes of one entry. The stream yields what the data
// actually inflates to, whatever sizes the headers declare, so callers cap by
// real output; at its end the size and CRC-32 are checked against the
// central directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "opc/zip/zip_archive.h"

namespace vmq::opc::zip {

class EntryReader {
 public:
  // `entry` belongs to `archive`; one that open_entry refuses fails every read.
  EntryReader(const ZipArchive& archive, const ZipEntry& entry);
  ~EntryReader();
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  // Fills the front of `out` (not empty) and returns how many bytes it wrote;
  // 0 means the entry ended and passed its checks. Fails on corrupt data or a
  // size or CRC-32 mismatch.
  ZipResult<size_t> read(std::span<uint8_t> out);

  uint64_t produced() const { return produced_; }

 private:
  struct Inflater;

  ZipResult<size_t> read_stored(std::span<uint8_t> out);
  ZipResult<size_t> read_deflated(std::span<uint8_t> out);
  std::optional<size_t> inflate_whole(std::span<uint8_t> out);
  ZipResult<size_t> finish();

  const ZipEntry& entry_;
  std::span<const uint8_t> input_;
  uint64_t consumed_ = 0;
  uint64_t produced_ = 0;
  uint32_t crc_ = 0;
  bool unreadable_ = false;
  bool ended_ = false;
  bool stream_ended_ = false;
  bool tried_whole_ = false;
  std::unique_ptr<Inflater> inflater_;
};

// A stored entry's data as the archive holds it, for reading without a
// copy: fails as the entry's first read would. check_stored_data then makes
// the checks the read's end would make.
ZipResult<std::span<const uint8_t>> stored_entry_data(const ZipArchive& archive, const ZipEntry& entry);
std::optional<ZipError> check_stored_data(const ZipEntry& entry, std::span<const uint8_t> data);

}  // namespace vmq::opc::zip

// A read-only view of a ZIP archive held in memory: the central directory
// (ZIP64 aware), each entry checked against its local header when the archive
// is opened. The archive borrows the bytes; they must outlive it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opc/zip/zip_error.h"

namespace vmq::opc::zip {

struct ZipEntry {
  std::string name;         // UTF-8 (see decode_entry_name)
  std::string stored_name;  // the name bytes as the central directory holds them
  uint16_t version_made_by = 0;
  uint16_t version_needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  uint16_t internal_attributes = 0;
  uint32_t external_attributes = 0;
  std::string central_extra;  // central-directory extra fields other than ZIP64's
  std::string comment;

  // Found through the local header when the archive is opened.
  uint64_t data_offset = 0;  // first byte of the compressed data
  // False when the local header's CRC or sizes differ from this record.
  bool local_header_agrees = true;
  // End of the entry's bytes including a data descriptor; 0 when the entry
  // must not be copied raw (its local header disagrees, or its descriptor
  // could not be found).
  uint64_t raw_end = 0;
  // Why the entry cannot be read; empty when it can.
  std::string problem;

  bool is_directory() const;
};

class ZipArchive {
 public:
  ZipArchive() = default;
  // Move only: the name index views the entries' names.
  ZipArchive(ZipArchive&&) = default;
  ZipArchive& operator=(ZipArchive&&) = default;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Reads the end records and the central directory and checks every entry's
  // local header. Fails on an archive whose directory cannot be trusted; a
  // single bad entry fails only when it is opened.
  static ZipResult<ZipArchive> open(std::span<const uint8_t> bytes);

  size_t size() const { return entries_.size(); }
  const ZipEntry& entry(size_t index) const { return entries_[index]; }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // The entry, or why it cannot be read.
  ZipResult<const ZipEntry*> open_entry(size_t index) const;

  // The first entry whose UTF-8 name equals `name` byte for byte. The index
  // behind it is built at the first call: reading entries needs none.
  std::optional<size_t> find(std::string_view name) const;

  // The entry's local header, compressed data and data descriptor as stored;
  // empty when the entry cannot be copied raw.
  std::span<const uint8_t> raw_bytes(size_t index) const;

 private:
  std::span<const uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
  mutable std::unordered_map<std::string_view, size_t> first_by_name_;
  mutable bool indexed_ = false;
};

}  // namespace vmq::opc::zip

// Internal steps of ZipArchive::open, one file each.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "opc/zip/zip_archive.h"

namespace vmq::opc::zip::detail {

struct CentralDirectoryLocation {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entry_count = 0;
};

// Finds the end-of-central-directory record (and its ZIP64 twin).
ZipResult<CentralDirectoryLocation> locate_central_directory(std::span<const uint8_t> bytes);

// Parses every central-directory record.
ZipResult<std::vector<ZipEntry>> read_central_directory(std::span<const uint8_t> bytes,
                                                        const CentralDirectoryLocation& where);

// Checks the entry against its local header and fills data_offset, raw_end
// and problem. Data must end before `data_limit` (the central directory).
void check_local_header(std::span<const uint8_t> bytes, uint64_t data_limit, ZipEntry& entry);

}  // namespace vmq::opc::zip::detail

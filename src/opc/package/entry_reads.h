// Reading one entry's bytes under what is left of the package's total cap:
// the reads every package entry goes through.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "opc/zip/zip_archive.h"

namespace vmq::opc::detail {

struct EntryBytes {
  SharedBytes bytes;
  bool over_cap = false;  // the entry yields more than `remaining`
};

// A deflated entry's stream to its end, taking at most `remaining` + 1
// bytes. `scratch` holds what is read past the declared size (sized on
// first use).
zip::ZipResult<EntryBytes> inflate_capped(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                          uint64_t remaining, std::vector<uint8_t>& scratch);

// A stored entry, checked as a streamed read would check it: unreadable
// data, then the cap, then size and CRC-32. It views the source buffer when
// `source_owner` keeps it alive, else it is copied.
zip::ZipResult<EntryBytes> read_stored(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                       uint64_t remaining, const std::shared_ptr<const void>& source_owner);

}  // namespace vmq::opc::detail

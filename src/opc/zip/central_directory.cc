#include "opc/zip/byte_cursor.h"
#include "opc/zip/directory_reading.h"
#include "opc/zip/name_decoding.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc::zip::detail {
namespace {

// Replaces saturated 32-bit fields from the ZIP64 extra field, which holds
// only the saturated ones, in this order. Returns the other extra fields.
bool apply_zip64_extra(std::span<const uint8_t> extra, uint32_t usize32, uint32_t csize32, uint32_t offset32,
                       uint16_t disk16, ZipEntry& entry, std::string& other_fields) {
  ByteCursor cursor(extra, 0);
  bool needs_zip64 = usize32 == kMax32 || csize32 == kMax32 || offset32 == kMax32;
  bool found = false;
  while (cursor.remaining() >= 4) {
    const uint64_t field_start = cursor.position();
    const uint16_t id = cursor.u16();
    const uint16_t size = cursor.u16();
    auto body = cursor.take(size);
    if (!cursor.ok()) return false;
    if (id != kZip64ExtraId) {
      const auto whole = extra.subspan(field_start, 4 + size);
      other_fields.append(reinterpret_cast<const char*>(whole.data()), whole.size());
      continue;
    }
    if (found) continue;  // only the first one counts
    found = true;
    ByteCursor fields(body, 0);
    if (usize32 == kMax32) entry.uncompressed_size = fields.u64();
    if (csize32 == kMax32) entry.compressed_size = fields.u64();
    if (offset32 == kMax32) entry.local_header_offset = fields.u64();
    if (disk16 == kMax16) fields.u32();
    if (!fields.ok()) return false;
  }
  // Trailing bytes too short for a field header are padding some writers add.
  return found || !needs_zip64;
}

}  // namespace

ZipResult<std::vector<ZipEntry>> read_central_directory(std::span<const uint8_t> bytes,
                                                        const CentralDirectoryLocation& where) {
  const auto directory = bytes.subspan(where.offset, where.size);
  ByteCursor cursor(directory, 0);
  std::vector<ZipEntry> entries;
  entries.reserve(where.entry_count);
  for (uint64_t index = 0; index < where.entry_count; ++index) {
    // Named only in messages: a good record makes no text.
    const auto at = [index] { return "central directory record " + std::to_string(index); };
    if (cursor.u32() != kCentralHeaderSignature) return ZipError{"bad signature of " + at()};
    ZipEntry entry;
    entry.version_made_by = cursor.u16();
    entry.version_needed = cursor.u16();
    entry.flags = cursor.u16();
    entry.method = cursor.u16();
    entry.dos_time = cursor.u16();
    entry.dos_date = cursor.u16();
    entry.crc32 = cursor.u32();
    const uint32_t csize32 = cursor.u32();
    const uint32_t usize32 = cursor.u32();
    const uint16_t name_size = cursor.u16();
    const uint16_t extra_size = cursor.u16();
    const uint16_t comment_size = cursor.u16();
    const uint16_t disk16 = cursor.u16();
    entry.internal_attributes = cursor.u16();
    entry.external_attributes = cursor.u32();
    const uint32_t offset32 = cursor.u32();
    entry.stored_name = std::string(cursor.take_text(name_size));
    const auto extra = cursor.take(extra_size);
    entry.comment = std::string(cursor.take_text(comment_size));
    if (!cursor.ok()) return ZipError{at() + " truncated"};
    if (disk16 != 0 && disk16 != kMax16) return ZipError{"multi-disk archives are not supported"};

    entry.compressed_size = csize32;
    entry.uncompressed_size = usize32;
    entry.local_header_offset = offset32;
    if (!apply_zip64_extra(extra, usize32, csize32, offset32, disk16, entry, entry.central_extra)) {
      return ZipError{"bad zip64 extra field in " + at()};
    }
    entry.name = decode_entry_name(entry.stored_name, (entry.flags & kFlagUtf8Name) != 0);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vmq::opc::zip::detail

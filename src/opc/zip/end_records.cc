#include <algorithm>

#include "opc/zip/byte_cursor.h"
#include "opc/zip/directory_reading.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc::zip::detail {
namespace {

ZipError bad(std::string message) { return ZipError{std::move(message)}; }

// The last end record whose comment fits inside the buffer.
std::optional<uint64_t> find_end_record(std::span<const uint8_t> bytes) {
  if (bytes.size() < kEndOfCentralDirectorySize) return std::nullopt;
  const uint64_t last = bytes.size() - kEndOfCentralDirectorySize;
  const uint64_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  for (uint64_t pos = last + 1; pos-- > first;) {
    ByteCursor cursor(bytes, pos);
    if (cursor.u32() != kEndOfCentralDirectorySignature) continue;
    cursor.skip(16);
    const uint16_t comment_size = cursor.u16();
    if (cursor.ok() && comment_size <= cursor.remaining()) return pos;
  }
  return std::nullopt;
}

}  // namespace

ZipResult<CentralDirectoryLocation> locate_central_directory(std::span<const uint8_t> bytes) {
  const auto end_pos = find_end_record(bytes);
  if (!end_pos) return bad("no end of central directory record");

  ByteCursor end(bytes, *end_pos + 4);
  const uint16_t disk = end.u16();
  const uint16_t directory_disk = end.u16();
  const uint16_t entries_on_disk = end.u16();
  CentralDirectoryLocation where;
  where.entry_count = end.u16();
  where.size = end.u32();
  where.offset = end.u32();
  if (disk != 0 || directory_disk != 0 || entries_on_disk != where.entry_count) {
    return bad("multi-disk archives are not supported");
  }

  // A ZIP64 locator sits right before the end record when the archive has one.
  uint64_t directory_limit = *end_pos;
  if (*end_pos >= kZip64LocatorSize) {
    ByteCursor locator(bytes, *end_pos - kZip64LocatorSize);
    if (locator.u32() == kZip64LocatorSignature) {
      const uint32_t zip64_disk = locator.u32();
      const uint64_t zip64_end_pos = locator.u64();
      const uint32_t disk_count = locator.u32();
      if (zip64_disk != 0 || disk_count > 1) return bad("multi-disk archives are not supported");
      if (zip64_end_pos > *end_pos - kZip64LocatorSize ||
          *end_pos - kZip64LocatorSize - zip64_end_pos < kZip64EndSize) {
        return bad("zip64 end of central directory out of range");
      }
      ByteCursor zip64(bytes, zip64_end_pos);
      if (zip64.u32() != kZip64EndSignature) return bad("bad zip64 end of central directory signature");
      zip64.skip(8 + 2 + 2);  // record size, versions
      const uint32_t zip64_this_disk = zip64.u32();
      const uint32_t zip64_directory_disk = zip64.u32();
      const uint64_t zip64_entries_on_disk = zip64.u64();
      where.entry_count = zip64.u64();
      where.size = zip64.u64();
      where.offset = zip64.u64();
      if (zip64_this_disk != 0 || zip64_directory_disk != 0 || zip64_entries_on_disk != where.entry_count) {
        return bad("multi-disk archives are not supported");
      }
      directory_limit = zip64_end_pos;
    }
  }

  if (where.offset > directory_limit || where.size > directory_limit - where.offset) {
    return bad("central directory out of range");
  }
  // Each record takes at least 46 bytes, which bounds what a count may claim.
  if (where.entry_count > where.size / kCentralHeaderSize) return bad("central directory truncated");
  return where;
}

}  // namespace vmq::opc::zip::detail

#include "opc/zip/byte_cursor.h"
#include "opc/zip/directory_reading.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc::zip::detail {
namespace {

struct LocalSizes {
  uint64_t compressed = 0;
  uint64_t uncompressed = 0;
};

// Sizes from the local ZIP64 extra field, which then carries both.
bool read_local_zip64(std::span<const uint8_t> extra, LocalSizes& sizes) {
  ByteCursor cursor(extra, 0);
  while (cursor.remaining() >= 4) {
    const uint16_t id = cursor.u16();
    const uint16_t size = cursor.u16();
    auto body = cursor.take(size);
    if (!cursor.ok()) return false;
    if (id != kZip64ExtraId) continue;
    ByteCursor fields(body, 0);
    sizes.uncompressed = fields.u64();
    sizes.compressed = fields.u64();
    return fields.ok();
  }
  return false;
}

// Where a data descriptor after the data ends, if one is there that agrees
// with the central directory (with or without its optional signature, with
// 32- or 64-bit sizes).
uint64_t find_descriptor_end(std::span<const uint8_t> bytes, const ZipEntry& entry, uint64_t data_end) {
  for (const bool signed_form : {true, false}) {
    for (const bool wide : {false, true}) {
      ByteCursor cursor(bytes, data_end);
      if (signed_form && cursor.u32() != kDataDescriptorSignature) continue;
      const uint32_t crc = cursor.u32();
      const uint64_t csize = wide ? cursor.u64() : cursor.u32();
      const uint64_t usize = wide ? cursor.u64() : cursor.u32();
      if (cursor.ok() && crc == entry.crc32 && csize == entry.compressed_size &&
          usize == entry.uncompressed_size) {
        return cursor.position();
      }
    }
  }
  return 0;
}

std::string check(std::span<const uint8_t> bytes, uint64_t data_limit, ZipEntry& entry) {
  const std::string& name = entry.name;
  if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) return "entry " + name + " is encrypted";
  if (entry.method != kMethodStored && entry.method != kMethodDeflate) {
    return "entry " + name + " uses unsupported compression method " + std::to_string(entry.method);
  }
  if (entry.method == kMethodStored && entry.compressed_size != entry.uncompressed_size) {
    return "stored entry " + name + " has differing sizes";
  }

  ByteCursor cursor(bytes, entry.local_header_offset);
  if (entry.local_header_offset > data_limit || cursor.u32() != kLocalHeaderSignature) {
    return "no local header for entry " + name;
  }
  cursor.u16();  // version needed
  const uint16_t flags = cursor.u16();
  const uint16_t method = cursor.u16();
  cursor.skip(4);  // time and date may differ harmlessly
  const uint32_t crc = cursor.u32();
  LocalSizes sizes{cursor.u32(), cursor.u32()};
  const uint16_t name_size = cursor.u16();
  const uint16_t extra_size = cursor.u16();
  const auto local_name = cursor.take_text(name_size);
  const auto extra = cursor.take(extra_size);
  if (!cursor.ok()) return "local header of entry " + name + " truncated";

  // A reader that trusts the local header must see the same entry as one
  // that trusts the central directory.
  if (local_name != entry.stored_name) return "local header name differs for entry " + name;
  if (method != entry.method) return "local header method differs for entry " + name;
  if ((flags ^ entry.flags) & (kFlagEncrypted | kFlagStrongEncryption)) {
    return "local header flags differ for entry " + name;
  }
  const bool has_descriptor = (flags & kFlagDataDescriptor) != 0;
  if (!has_descriptor) {
    // The data is read by the central record's sizes and checked against its
    // CRC, so a disagreeing local header does not stop reading; but copying
    // the entry raw would hand readers that trust local headers other data.
    const bool wide = sizes.compressed == kMax32 || sizes.uncompressed == kMax32;
    entry.local_header_agrees = (!wide || read_local_zip64(extra, sizes)) && crc == entry.crc32 &&
                                sizes.compressed == entry.compressed_size &&
                                sizes.uncompressed == entry.uncompressed_size;
  }

  entry.data_offset = cursor.position();
  if (entry.data_offset > data_limit || entry.compressed_size > data_limit - entry.data_offset) {
    return "data of entry " + name + " out of range";
  }
  const uint64_t data_end = entry.data_offset + entry.compressed_size;
  entry.raw_end = has_descriptor ? find_descriptor_end(bytes, entry, data_end) : data_end;
  if (entry.raw_end > data_limit || !entry.local_header_agrees) entry.raw_end = 0;
  return {};
}

}  // namespace

void check_local_header(std::span<const uint8_t> bytes, uint64_t data_limit, ZipEntry& entry) {
  entry.problem = check(bytes, data_limit, entry);
  if (!entry.problem.empty()) {
    entry.data_offset = 0;
    entry.raw_end = 0;
  }
}

}  // namespace vmq::opc::zip::detail

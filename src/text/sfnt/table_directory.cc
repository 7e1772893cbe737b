/*
 * Reads an sfnt header and its table records into a TableDirectory, then finds tables in it by
 * tag. read_table_directory checks length, version, record array and each table's range in that
 * order, and the first failure comes back as text. The directory keeps offsets rather than font
 * bytes, so a lookup needs the same file again.
 */
#include "text/sfnt/table_directory.h"

#include <cstdio>

namespace vmq::text {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordSize = 16;

// The tag's four bytes as text; bytes outside printable ASCII as \xNN.
std::string tag_text(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<unsigned char>(tag >> shift);
    if (byte >= 0x20 && byte < 0x7F) {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

}  // namespace

std::optional<ByteView> TableDirectory::table(std::span<const uint8_t> file, uint32_t tag) const {
  for (const TableRecord& record : records_) {
    // The range is checked again against the `file` passed here, so a shorter buffer gives
    // nothing.
    if (record.tag == tag) return ByteView(file).sub(record.offset, record.length);
  }
  return std::nullopt;
}

std::variant<TableDirectory, std::string> read_table_directory(std::span<const uint8_t> file) {
  const ByteView bytes(file);
  if (bytes.size() < kHeaderSize) {
    return "file of " + std::to_string(bytes.size()) + " bytes is too short for a table directory";
  }
  // The 12 bytes checked above cover this read and the count at offset 4, so neither optional is
  // empty.
  const uint32_t version = *bytes.u32(0);
  if (version == sfnt_tag("ttcf")) return std::string("font collections (\"ttcf\") are not supported");
  if (version == sfnt_tag("wOFF") || version == sfnt_tag("wOF2")) {
    return "compressed web fonts (\"" + tag_text(version) + "\") are not supported";
  }
  if (version != 0x00010000 && version != sfnt_tag("OTTO") && version != sfnt_tag("true")) {
    return "unknown sfnt version \"" + tag_text(version) + "\"";
  }
  const uint16_t count = *bytes.u16(4);
  // Checked once for the whole array, so the loop can dereference its reads: 10 tables need 12 +
  // 160 = 172 bytes.
  if (!bytes.sub(kHeaderSize, size_t{count} * kRecordSize)) {
    return "table directory of " + std::to_string(count) + " tables runs past the end of the file";
  }
  std::vector<TableRecord> records;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kHeaderSize + i * kRecordSize;
    // The four bytes at `at + 4` are the record's checksum, which is not read.
    TableRecord record{*bytes.u32(at), *bytes.u32(at + 8), *bytes.u32(at + 12)};
    if (!bytes.sub(record.offset, record.length)) {
      return "table \"" + tag_text(record.tag) + "\" lies outside the file";
    }
    records.push_back(record);
  }
  return TableDirectory(std::move(records));
}

}  // namespace vmq::text

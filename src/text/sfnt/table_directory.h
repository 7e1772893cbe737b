// The table directory of one sfnt face (TrueType or CFF-flavoured OpenType):
// which tables the file holds and where. Read by our own small reader so the
// checks on the required tables can run in a fixed order with fixed texts,
// whatever a shaping or rasterising library would accept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/sfnt/byte_view.h"

namespace vmq::text {

// A four-byte table tag ("head", "OS/2") as the directory stores it.
constexpr uint32_t sfnt_tag(std::string_view tag) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(i < tag.size() ? tag[i] : ' ');
  return value;
}

struct TableRecord {
  uint32_t tag = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

class TableDirectory {
 public:
  explicit TableDirectory(std::vector<TableRecord> records) : records_(std::move(records)) {}

  // The bytes of the first table listed under `tag`, inside `file` (the same
  // bytes the directory was read from); nothing when no table has the tag.
  std::optional<ByteView> table(std::span<const uint8_t> file, uint32_t tag) const;
  const std::vector<TableRecord>& records() const { return records_; }

 private:
  std::vector<TableRecord> records_;
};

// The directory of a single-face file, every table checked to lie inside the
// file; otherwise a text saying what is wrong. Font collections ("ttcf") and
// web fonts ("wOFF", "wOF2") are refused by name.
std::variant<TableDirectory, std::string> read_table_directory(std::span<const uint8_t> file);

}  // namespace vmq::text

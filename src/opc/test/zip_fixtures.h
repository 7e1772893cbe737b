// Hand-assembled ZIP archives for tests: every header field can be set, so
// archives can lie in exactly the way a test needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmq::opc::testing {

std::vector<uint8_t> bytes_of(const std::string& text);
std::vector<uint8_t> raw_deflate(const std::vector<uint8_t>& content);
uint32_t crc32_of(const std::vector<uint8_t>& content);

struct FixtureEntry {
  std::string name;
  std::vector<uint8_t> data;  // as stored (compressed for method 8)
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  // Local-header departures from the central record.
  std::optional<std::string> local_name;
  std::optional<uint32_t> local_crc;
  std::optional<uint64_t> local_uncompressed_size;
  bool data_descriptor = false;  // zero local sizes, descriptor after the data
  bool zip64 = false;            // sizes and offset in ZIP64 extra fields
  // Central record points at the local header of this earlier entry.
  std::optional<size_t> share_local_header_of;
  // No local header of its own: the central record points at this offset.
  std::optional<uint64_t> local_header_at;
};

// An entry as an honest writer would store it.
FixtureEntry stored_entry(std::string name, const std::string& content);
FixtureEntry deflated_entry(std::string name, const std::vector<uint8_t>& content);

struct FixtureArchive {
  std::vector<FixtureEntry> entries;
  bool zip64_end = false;        // ZIP64 end record and locator
  std::string comment;
  std::optional<uint64_t> declared_count;  // overrides the end record's count

  std::vector<uint8_t> build() const;
};

// An archive of empty stored entries named by `names`.
std::vector<uint8_t> archive_of_names(const std::vector<std::string>& names);

}  // namespace vmq::opc::testing

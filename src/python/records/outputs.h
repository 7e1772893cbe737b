// Plain values behind the output record classes (Media, Png, DisplayList).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vmq::python {

struct MediaRecord {
  std::string path;
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

struct PngRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t skipped_images = 0;
  std::vector<std::uint8_t> bytes;
};

struct DisplayListRecord {
  float width = 0;
  float height = 0;
  std::uint32_t contract_version = 0;
  std::string json;                  // compact display-list JSON
  std::uint64_t primitive_count = 0;  // top-level primitives: the record's length
};

}  // namespace vmq::python

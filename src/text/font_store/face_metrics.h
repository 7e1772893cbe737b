// FaceMetrics: the values read once from a face's head, hhea and OS/2 tables
// when it is registered, in native form.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "text/font_store/font_store_error.h"
#include "text/sfnt/table_directory.h"

namespace vmq::text {

struct FaceMetrics {
  uint32_t code_page_range_1 = 0;  // 0 for an OS/2 table of version 0 or under 82 bytes
  uint16_t units_per_em = 0;
  int16_t hhea_ascender = 0;
  int16_t hhea_descender = 0;  // normally negative
  int16_t hhea_line_gap = 0;
  // Kept for hosts and painting; layout reads the hhea values.
  int16_t typo_ascender = 0;
  int16_t typo_descender = 0;
  int16_t typo_line_gap = 0;
  uint16_t win_ascent = 0;
  uint16_t win_descent = 0;
  uint16_t fs_selection = 0;  // low 10 bits
  uint16_t os2_version = 0;
  // Horizontal scale of the face: 1 as registered. Shaped advances, the
  // advance check and outline x values are multiplied by it.
  float x_scale = 1.0f;
};

// Checks that head (54 bytes), hhea (36) and OS/2 (78) are present and long
// enough, in that order, and reads the metrics; the first short or missing
// table is a MissingTable error naming it.
std::variant<FaceMetrics, FontStoreError> read_face_metrics(std::span<const uint8_t> file,
                                                            const TableDirectory& directory);

}  // namespace vmq::text

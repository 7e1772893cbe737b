/*
 * Reads a face's metrics from three tables of the font file into one native struct. The lengths of
 * all three are checked before any value is read, so the fixed offsets can be dereferenced without
 * further tests. A failed check returns an error that names the table.
 */
#include "text/font_store/face_metrics.h"

namespace vmq::text {

namespace {

struct RequiredTable {
  const char* tag;
  size_t minimum;
};

// The order sets both which table is reported first and which slot of the array below it fills.
// The 78 bytes of OS/2 end just after the last value read unconditionally, the two bytes at 76.
constexpr RequiredTable kRequired[] = {{"head", 54}, {"hhea", 36}, {"OS/2", 78}};

}  // namespace

std::variant<FaceMetrics, FontStoreError> read_face_metrics(std::span<const uint8_t> file,
                                                            const TableDirectory& directory) {
  ByteView tables[3];
  for (size_t i = 0; i < 3; ++i) {
    auto table = directory.table(file, sfnt_tag(kRequired[i].tag));
    if (!table || table->size() < kRequired[i].minimum) return FontStoreError::missing_table(kRequired[i].tag);
    tables[i] = *table;
  }
  const ByteView& head = tables[0];
  const ByteView& hhea = tables[1];
  const ByteView& os2 = tables[2];
  // The lengths were checked above, so every read below lies inside.
  FaceMetrics m;
  m.units_per_em = *head.u16(18);
  m.hhea_ascender = *hhea.i16(4);
  m.hhea_descender = *hhea.i16(6);
  m.hhea_line_gap = *hhea.i16(8);
  m.os2_version = *os2.u16(0);
  m.fs_selection = *os2.u16(62) & 0x03FF;
  m.typo_ascender = *os2.i16(68);
  m.typo_descender = *os2.i16(70);
  m.typo_line_gap = *os2.i16(72);
  m.win_ascent = *os2.u16(74);
  m.win_descent = *os2.u16(76);
  // These four bytes lie beyond the checked 78, so a shorter table falls back to 0 here instead of
  // being refused.
  if (m.os2_version != 0) m.code_page_range_1 = os2.u32(78).value_or(0);
  return m;
}

}  // namespace vmq::text

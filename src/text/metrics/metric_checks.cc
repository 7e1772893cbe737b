/*
 * Compares a face with a reference row in em units and, when a derived entry is built, attaches
 * the row wherever the two differ. Widths and vertical metrics are judged separately, so an entry
 * may carry one override, both or neither.
 */
#include "text/metrics/metric_checks.h"

#include <cmath>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"

namespace vmq::text {

namespace {

constexpr double kTolerance = 0.002;

bool close(double reference_milli_em, double value, double units_per_em) {
  // Both sides are brought to ems first: 556 against 1139 units of 2048 is 0.556 against about
  // 0.5562, a match.
  return std::fabs(reference_milli_em / 1000.0 - value / units_per_em) <= kTolerance;
}

}  // namespace

bool advance_widths_match(const FontStore& store, FontId face, const FamilyMetrics& row) {
  const FaceRecord* record = store.face(face);
  // Nothing can be compared here, and reporting a match keeps derive_family_entry from setting an
  // override.
  if (record == nullptr || record->metrics().units_per_em == 0) return true;
  const double upem = record->metrics().units_per_em;
  for (const char* c = kAdvanceSample; *c != '\0'; ++c) {
    // Every sample character lies in U+0020..U+007E, which keeps the index inside the 95 widths;
    // 'a' reads slot 65.
    const uint16_t width = row.widths[static_cast<unsigned char>(*c) - 0x20];
    // A width of 0 is unknown in the row and proves no mismatch.
    if (width == 0) continue;
    const GlyphInfo info = record->glyph_index(static_cast<unsigned char>(*c));
    // A face lacking a sample character that the row has a width for counts as different.
    if (!info.glyph || !info.advance) return false;
    const double advance = static_cast<double>(*info.advance * record->metrics().x_scale);
    if (!close(width, advance, upem)) return false;
  }
  return true;
}

bool vertical_metrics_match(const FontStore& store, FontId face, const FamilyMetrics& row) {
  const FaceRecord* record = store.face(face);
  if (record == nullptr || record->metrics().units_per_em == 0 || !row.vertical_known) return true;
  const FaceMetrics& m = record->metrics();
  const double upem = m.units_per_em;
  return close(row.ascent, m.hhea_ascender, upem) && close(row.descent, m.hhea_descender, upem) &&
         close(row.line_gap, m.hhea_line_gap, upem);
}

FamilyEntry derive_family_entry(const FontStore& store, const FamilyEntry& source, std::string_view key, bool bold,
                                bool italic) {
  FamilyEntry entry;
  entry.name = source.name;
  entry.key = std::string(key);
  entry.face = source.face;
  entry.origin_face = source.origin_face;
  if (const FamilyMetrics* row = find_family_metrics(key, bold, italic)) {
    if (!advance_widths_match(store, source.face, *row)) entry.advance_override = row;
    if (!vertical_metrics_match(store, source.face, *row)) entry.vertical_override = row;
  }
  return entry;
}

}  // namespace vmq::text

// Whether a registered face measures like a built-in reference row: its
// advance widths on a fixed sample, and its hhea ascent, descent and line
// gap, each within 0.002 em. A face that fails keeps the row as an override.
#pragma once

#include "text/font_store/font_id.h"
#include "text/metrics/family_metrics.h"

namespace vmq::text {

class FontStore;

// The 65 sample characters, in the order they are checked.
inline constexpr char kAdvanceSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,";

// True for an id the store does not hold or a face with unitsPerEm 0.
bool advance_widths_match(const FontStore& store, FontId face, const FamilyMetrics& row);
// True as well when the row gives no vertical metrics.
bool vertical_metrics_match(const FontStore& store, FontId face, const FamilyMetrics& row);

// A copy of `source` answering (key, bold, italic): the same faces, and the
// overrides of that family's row where the source face does not match it.
FamilyEntry derive_family_entry(const FontStore& store, const FamilyEntry& source, std::string_view key, bool bold,
                                bool italic);

}  // namespace vmq::text

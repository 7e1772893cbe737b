/*
 * Answers lookups over the built-in metric rows: a row is found by a linear scan for key and
 * style, and a character's width by direct index or binary search.
 */
#include "text/metrics/family_metrics.h"

#include <algorithm>

namespace vmq::text {

namespace {
#include "text/metrics/family_metrics_data.inc"
}  // namespace

std::optional<uint16_t> FamilyMetrics::width_of(char32_t code) const {
  uint16_t width = 0;
  if (code >= 0x20 && code <= 0x7E) {
    width = widths[code - 0x20];
  } else if (code <= 0xFFFF) {
    // Finds the first code not below the wanted one, so the equality test must follow; unsorted
    // codes would break the search.
    auto found = std::lower_bound(extra_widths.begin(), extra_widths.end(), code,
                                  [](const ExtraWidth& e, char32_t c) { return e.code < c; });
    if (found != extra_widths.end() && found->code == code) width = found->width;
  }
  if (width == 0) return std::nullopt;
  return width;
}

std::span<const FamilyMetricsEntry> family_metrics_table() { return kFamilyMetricsEntries; }

const FamilyMetrics* find_family_metrics(std::string_view key, bool bold, bool italic) {
  for (const FamilyMetricsEntry& entry : kFamilyMetricsEntries) {
    if (entry.key == key && entry.bold == bold && entry.italic == italic) return entry.row;
  }
  return nullptr;
}

}  // namespace vmq::text

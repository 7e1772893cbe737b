// Reference metrics of 26 common families in four styles, so layout can keep
// the line breaks and line heights of the font a deck asked for when the
// face that answers it measures differently. Widths and vertical values are
// in 1/1000 em; a width of 0 is unknown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vmq::text {

struct ExtraWidth {
  uint16_t code = 0;
  uint16_t width = 0;
};

struct FamilyMetrics {
  std::span<const ExtraWidth> extra_widths;  // characters past U+007E, sorted by code
  int32_t ascent = 0;                        // positive
  int32_t descent = 0;                       // negative
  int32_t line_gap = 0;
  bool vertical_known = false;  // ascent, descent and line gap are given
  std::array<uint16_t, 95> widths{};  // U+0020..U+007E in code order

  // The reference width of `code`, or nothing when the row has none (or 0).
  std::optional<uint16_t> width_of(char32_t code) const;
};

struct FamilyMetricsEntry {
  std::string_view key;  // family key: trimmed, lower case
  bool bold = false;
  bool italic = false;
  const FamilyMetrics* row = nullptr;
};

// The 104 entries: per family regular, bold, italic, bold italic.
std::span<const FamilyMetricsEntry> family_metrics_table();

// The row for exactly this family key and style; no style fallback.
const FamilyMetrics* find_family_metrics(std::string_view key, bool bold, bool italic);

}  // namespace vmq::text

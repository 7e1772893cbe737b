// Where a line may or must end in one paragraph's text: the Unicode
// line-break opportunities, narrowed by a filter that keeps brackets,
// quotes, currency signs and closing punctuation attached to their
// neighbours, and widened by a break after a hyphen that introduces digits.
// Offsets are UTF-8 byte offsets into the paragraph text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/breaking/line_breaker.h"

namespace vmq::text {

// Whether a break at `offset` (a character boundary of `text`) may stand.
bool break_allowed_after(std::string_view text, size_t offset);

// The paragraph's opportunities, sorted by offset (one per offset).
class BreakOpportunities {
 public:
  BreakOpportunities() = default;
  explicit BreakOpportunities(std::vector<LineBreakOpportunity> sorted) : sorted_(std::move(sorted)) {}

  // The opportunity at exactly this offset: its mandatory flag, or nothing.
  std::optional<bool> at(uint32_t offset) const;
  const std::vector<LineBreakOpportunity>& all() const { return sorted_; }
  static bool contains(const std::vector<LineBreakOpportunity>& sorted, uint32_t offset);

 private:
  std::vector<LineBreakOpportunity> sorted_;
};

BreakOpportunities collect_break_opportunities(std::string_view text, LineBreaker& breaker);

}  // namespace vmq::text

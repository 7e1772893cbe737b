// LineBreaker: the Unicode line-break iterator (UAX #14, root rules) that a
// store keeps for measuring paragraphs, built on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace vmq::text {

struct LineBreakOpportunity {
  uint32_t offset = 0;  // the break falls before this byte; the text length is the end
  bool mandatory = false;

  bool operator==(const LineBreakOpportunity&) const = default;
};

class LineBreaker {
 public:
  LineBreaker();
  ~LineBreaker();
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  // Every break position of the UTF-8 text in increasing order, with its
  // kind; the end of a non-empty text is always there, and mandatory.
  std::vector<LineBreakOpportunity> breaks(std::string_view text);

 private:
  std::unique_ptr<icu::BreakIterator> iterator_;
  bool failed_ = false;  // the rules could not be loaded: only the end breaks
};

}  // namespace vmq::text

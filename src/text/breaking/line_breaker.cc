#include "text/breaking/line_breaker.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace vmq::text {

LineBreaker::LineBreaker() = default;
LineBreaker::~LineBreaker() = default;

std::vector<LineBreakOpportunity> LineBreaker::breaks(std::string_view text) {
  std::vector<LineBreakOpportunity> found;
  if (text.empty()) return found;
  const auto end = static_cast<uint32_t>(text.size());
  if (!iterator_ && !failed_) {
    UErrorCode status = U_ZERO_ERROR;
    iterator_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator_.reset();
      failed_ = true;
    }
  }
  if (iterator_) {
    UErrorCode status = U_ZERO_ERROR;
    // On the stack: opening over a given UText allocates nothing.
    UText storage = UTEXT_INITIALIZER;
    UText* utext = utext_openUTF8(&storage, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status)) iterator_->setText(utext, status);
    if (U_SUCCESS(status)) {
      iterator_->first();
      for (int32_t at = iterator_->next(); at != icu::BreakIterator::DONE; at = iterator_->next()) {
        const int32_t rule = iterator_->getRuleStatus();
        const bool hard = rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT;
        found.push_back({static_cast<uint32_t>(at), hard});
      }
    }
    // The iterator keeps a reference to the text only while it is set.
    iterator_->setText(icu::UnicodeString());
    utext_close(utext);
  }
  if (found.empty() || found.back().offset != end) found.push_back({end, true});
  found.back().mandatory = true;
  return found;
}

}  // namespace vmq::text

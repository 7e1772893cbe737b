#include "text/breaking/line_breaker.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace vmq::text {

namespace {

bool letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Closing punctuation that never takes a break before it: full stop,
// comma, colon, semicolon, question and exclamation marks, closing
// parenthesis.
bool closing_mark(char c) {
  return c == '.' || c == ',' || c == ':' || c == ';' || c == '?' || c == '!' || c == ')';
}

// The breaks of plain text (ASCII letters, digits and spaces, closing marks
// right after a word and before a space, another mark or the end), where
// the Unicode rules reduce to one: a break before each word that follows
// spaces. Nothing when the text is not plain: the iterator decides then.
bool plain_text_breaks(std::string_view text, std::vector<LineBreakOpportunity>& found) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || letter_or_digit(c)) continue;
    if (!closing_mark(c) || i == 0 || text[i - 1] == ' ') return false;
    if (i + 1 < text.size() && text[i + 1] != ' ' && !closing_mark(text[i + 1])) return false;
  }
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i - 1] == ' ' && text[i] != ' ') found.push_back({static_cast<uint32_t>(i), false});
  }
  return true;
}

}  // namespace

LineBreaker::LineBreaker() = default;
LineBreaker::~LineBreaker() = default;

std::vector<LineBreakOpportunity> LineBreaker::breaks(std::string_view text) {
  std::vector<LineBreakOpportunity> found;
  if (text.empty()) return found;
  // About one break a word: most paragraphs need no regrowth.
  found.reserve(text.size() / 4 + 2);
  const auto end = static_cast<uint32_t>(text.size());
  if (!iterator_ && !failed_) {
    UErrorCode status = U_ZERO_ERROR;
    iterator_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator_.reset();
      failed_ = true;
    }
  }
  if (iterator_ && plain_text_breaks(text, found)) {
    // The end is added below.
  } else if (iterator_) {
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

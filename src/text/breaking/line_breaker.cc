#include "text/breaking/line_breaker.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace vmq::text {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter_or_digit(char c) { return letter(c) || digit(c); }

// Closing punctuation that never takes a break before it: full stop,
// comma, colon, semicolon, question and exclamation marks, closing
// parenthesis.
bool closing_mark(char c) {
  return c == '.' || c == ',' || c == ':' || c == ';' || c == '?' || c == '!' || c == ')';
}

// Whether the character at `i` keeps the text plain: one whose breaks the
// rules below give. Letters, digits and spaces; a closing mark after a word
// and before a space, another mark or the end; a full stop, comma, colon or
// semicolon between two letters or two digits ("e.g", "3.5"); a hyphen
// between two letters; an opening parenthesis at a word's start.
bool plain_at(std::string_view text, size_t i) {
  const char c = text[i];
  if (c == ' ' || letter_or_digit(c)) return true;
  const char before = i > 0 ? text[i - 1] : ' ';
  const char after = i + 1 < text.size() ? text[i + 1] : ' ';
  const bool at_end = i + 1 == text.size();
  if (c == '-') return letter(before) && !at_end && letter(after);
  if (c == '(') return before == ' ' && !at_end && letter_or_digit(after);
  if (!closing_mark(c) || i == 0 || before == ' ') return false;
  if (at_end || after == ' ' || closing_mark(after)) return true;
  const bool separator = c == '.' || c == ',' || c == ':' || c == ';';
  return separator && ((letter(before) && letter(after)) || (digit(before) && digit(after)));
}

// The breaks of plain text, where the Unicode rules reduce to two: a break
// before whatever follows spaces, and one after a hyphen. Nothing when the
// text is not plain: the iterator decides then.
bool plain_text_breaks(std::string_view text, std::vector<LineBreakOpportunity>& found) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!plain_at(text, i)) return false;
  }
  for (size_t i = 1; i < text.size(); ++i) {
    if ((text[i - 1] == ' ' && text[i] != ' ') || text[i - 1] == '-') {
      found.push_back({static_cast<uint32_t>(i), false});
    }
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

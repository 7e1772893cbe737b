/*
 * Turns a paragraph's runs into styled pieces for line breaking: each run gets its resolved style,
 * then its capitals mapped, then, in right-to-left paragraphs, cuts where the direction changes.
 * Pieces are appended to the caller's list in text order. The UTF-16 offset is read and advanced
 * across calls, so paragraphs must be prepared in order. A style error returns at once, leaving
 * the pieces of earlier runs in the list and the offset moved past them.
 */
#include "text/paragraphs/run_preparation.h"

#include <limits>

#include "text/pieces/direction.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

uint32_t add_saturating(uint32_t offset, uint32_t units) {
  // Compares against the room left so the sum cannot wrap: at offset 4294967290 only 5 units fit,
  // so adding 10 gives the maximum.
  return units > std::numeric_limits<uint32_t>::max() - offset ? std::numeric_limits<uint32_t>::max()
                                                                : offset + units;
}

// Small capitals: stretches of lower-case letters become upper case at 0.8
// of the shaping size; other stretches are upper-cased at the full size.
void small_capitals(const std::string& text, const ResolvedRunStyle& style, bool turkic, uint32_t start,
                    std::vector<ResolvedRun>& out) {
  uint32_t offset = start;
  size_t stretch = 0;
  bool lower = false;
  auto flush = [&](size_t end) {
    if (end == stretch) return;
    ResolvedRun piece{uppercase(std::string_view(text).substr(stretch, end - stretch), turkic), style, offset};
    // Only the shaping size shrinks; metrics_size_pt stays, so run_line_metrics still measures the
    // line at full size. "Ab" at 20 pt becomes "A" at 20 and "B" at 16.
    if (lower) piece.style.size_pt = 0.8f * style.size_pt;
    offset = add_saturating(offset, utf16_length(piece.text));
    out.push_back(std::move(piece));
    stretch = end;
  };
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const bool is_lower = is_lowercase(next_code_point(text, pos));
    // At the first character there is no earlier stretch to compare with, and the initial value of
    // lower means nothing yet.
    if (at > 0 && is_lower != lower) flush(at);
    lower = is_lower;
  }
  flush(text.size());
}

// Cuts a run before every strong character whose direction differs from the
// previous strong one; neutral characters stay with the part before them.
void cut_by_direction(ResolvedRun run, std::vector<ResolvedRun>& out) {
  // This view points into run.text, so the run may be moved only on the path that returns without
  // cutting.
  const std::string_view text = run.text;
  std::vector<size_t> cuts;
  CharDirection last = CharDirection::Neutral;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const CharDirection d = char_direction(next_code_point(text, pos));
    if (d == CharDirection::Neutral) continue;
    // The cut falls at the strong character itself: in Latin, space, Hebrew, the space stays with
    // the Latin part.
    if (last != CharDirection::Neutral && d != last) cuts.push_back(at);
    last = d;
  }
  if (cuts.empty()) {
    out.push_back(std::move(run));
    return;
  }
  // The end of the text serves as a last cut, so the loop also emits the tail.
  cuts.push_back(text.size());
  size_t from = 0;
  uint32_t offset = run.utf16Start;
  for (size_t cut : cuts) {
    ResolvedRun part{std::string(text.substr(from, cut - from)), run.style, offset};
    offset = add_saturating(offset, utf16_length(part.text));
    out.push_back(std::move(part));
    from = cut;
  }
}

}  // namespace

bool turkic_language(const std::optional<std::string>& language) {
  if (!language || language->size() < 2) return false;
  // Setting bit 0x20 lowers ASCII letters, so "TR" and "tr-TR" both match on their first two
  // characters.
  const char a = static_cast<char>((*language)[0] | 0x20);
  const char b = static_cast<char>((*language)[1] | 0x20);
  return (a == 't' && b == 'r') || (a == 'a' && b == 'z');
}

display::LayoutStatus prepare_paragraph_runs(const FontStore& store, const TextTheme& theme,
                                             const std::vector<LayoutRun>& runs, const RunPreparation& preparation,
                                             display::SubstitutionLog& log, uint32_t& utf16_offset,
                                             std::vector<ResolvedRun>& out) {
  if (runs.empty()) {
    auto style = resolve_run_style(store, theme, preparation.empty_paragraph_run, preparation.default_run, log);
    if (!style) return style.error();
    // An empty piece keeps the list from being empty and gives the paragraph a style to measure;
    // the offset does not move.
    out.push_back({std::string(), std::move(*style), utf16_offset});
    return std::nullopt;
  }
  const bool turkic =
      preparation.default_run != nullptr && turkic_language(preparation.default_run->language);
  for (const LayoutRun& run : runs) {
    auto style = resolve_run_style(store, theme, run, preparation.default_run, log);
    if (!style) return style.error();
    const uint32_t start = utf16_offset;
    // Advances by the original text, before capitals are mapped, so a mapping that changes the
    // length does not shift the runs that follow.
    utf16_offset = add_saturating(utf16_offset, utf16_length(run.text));

    std::vector<ResolvedRun> pieces;
    // Empty text must take this branch whatever its capitals setting, since small_capitals would
    // emit no piece for it and the run would be lost.
    if (run.text.empty() || style->caps == 0) {
      pieces.push_back({run.text, std::move(*style), start});
    } else if (style->caps == 2) {
      pieces.push_back({uppercase(run.text, turkic), std::move(*style), start});
    } else {
      small_capitals(run.text, *style, turkic, start, pieces);
    }
    for (ResolvedRun& piece : pieces) {
      // Cutting comes after the capitals, so each small-capitals piece is split on its own and its
      // parts keep that piece's size.
      if (preparation.rtl) {
        cut_by_direction(std::move(piece), out);
      } else {
        out.push_back(std::move(piece));
      }
    }
  }
  return std::nullopt;
}

}  // namespace vmq::text

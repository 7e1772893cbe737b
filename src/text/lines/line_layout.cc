/*
 * Turns paragraphs into positioned lines, going down the text area with one cursor that line
 * heights and paragraph spacing advance. A paragraph is measured into pieces, the pieces are
 * grouped into index ranges, one per line, and each range is then aligned, justified, given its
 * height and turned into glyph runs. Filling lines comes before finishing them because it also
 * sets the tab widths. Right-to-left lines are built left to right and mirrored last, and the
 * bullet is added after that. A result is cached only when the whole layout succeeds.
 */
#include "text/lines/line_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <variant>

#include "text/font_store/font_store.h"
#include "text/lines/finishing.h"
#include "text/lines/line_layout_cache.h"
#include "text/lines/line_layout_key.h"
#include "text/metrics/line_metrics.h"
#include "text/pieces/measured_piece.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

constexpr float kUnwrappedLimit = 1000000;

float px_of_pt(float pt) { return pt * 96.0f / 72.0f; }

// The larger of two values, a NaN candidate ignored.
float max_ignoring_nan(float current, float candidate) {
  return std::isnan(candidate) || candidate <= current ? current : candidate;
}

// Pieces that may hang past the line limit without starting a new line.
bool never_overflows(const MeasuredPiece& p) { return p.text.empty() || p.is_line_feed() || all_white_space(p.text); }

// Space before or after a paragraph in px; multiples are of 1.2 times the
// paragraph's largest run size.
float spacing_px(const std::optional<pptx::LineSpacing>& spacing, const ResolvedParagraph& paragraph,
                 float font_scale) {
  if (!spacing) return 0;
  float px = 0;
  if (auto* points = std::get_if<pptx::LineSpacingPoints>(&*spacing)) {
    px = px_of_pt(static_cast<float>(points->value));
  } else {
    float largest = 0;
    for (const ResolvedRun& run : paragraph.runs) largest = max_ignoring_nan(largest, run.style.size_pt);
    const auto value = static_cast<float>(std::get<pptx::LineSpacingPercent>(*spacing).value);
    px = value * 1.2f * px_of_pt(scaled_size_pt(largest, font_scale));
  }
  // Negative and non-finite spacing counts as none, so spacing cannot move the cursor up.
  return std::isfinite(px) && px > 0 ? px : 0;
}

struct Metrics {
  float ascent = 0;
  float descent = 0;
  float gap = 0;
};

// Scales the line box to the paragraph's line spacing: extra height goes
// half above the glyphs and half into the gap; a smaller target shrinks all
// three alike.
void adjust_to_line_spacing(Metrics& m, const ResolvedParagraph& paragraph, float nominal) {
  const float natural = m.ascent + m.descent + m.gap;
  const float reduction = paragraph.lineSpaceReduction;
  float target = nominal * (1 - reduction);
  if (paragraph.lineSpacing) {
    if (auto* points = std::get_if<pptx::LineSpacingPoints>(&*paragraph.lineSpacing)) {
      target = px_of_pt(static_cast<float>(points->value));
    } else {
      const auto value = static_cast<float>(std::get<pptx::LineSpacingPercent>(*paragraph.lineSpacing).value);
      target = nominal * std::max(0.0f, value - reduction);
    }
  }
  if (!(natural > 0) || !std::isfinite(target) || target < 0) return;
  if (target >= natural) {
    // Ascent 10, descent 3, gap 1 and target 21: half is 4, so ascent becomes 14 and gap 4, and 14
    // + 3 + 4 = 21. The old gap is replaced, not added to.
    const float half = (target - m.ascent - m.descent) * 0.5f;
    m.gap = half;
    m.ascent += half;
  } else {
    const float factor = target / natural;
    m.ascent *= factor;
    m.descent *= factor;
    m.gap *= factor;
  }
}

// The x of a TAB at `pos`: the first explicit stop past it, else the next
// multiple of the default size.
float tab_stop_after(const ResolvedParagraph& paragraph, float pos) {
  for (float stop : paragraph.tabStops) {
    // The small margin keeps a tab that sits on a stop from staying there. Stops are tried in list
    // order, so this is the nearest one only if they ascend.
    if (stop > pos + 0.01f) return stop;
  }
  const float step = paragraph.defaultTabSize;
  const float multiple = std::floor(pos / step) + 1;
  // At 100 with a step of 96 the next stop is 192. A zero step gives a non-finite multiple, and
  // the tab then gets no width.
  return std::isfinite(multiple) ? step * multiple : pos + step;
}

// Lays out one paragraph: the constructor fixes its extent, then lay_out measures, breaks and
// finishes. It holds references to the store and the paragraph, so both must outlive it. The
// paragraph needs at least one run, because one without pieces takes its height from the first
// run.
class ParagraphLayout {
 public:
  ParagraphLayout(const FontStore& store, const ResolvedParagraph& paragraph, const TextArea& box, float font_scale,
                  bool stacked, bool wrap)
      : store_(store), p_(paragraph), font_scale_(font_scale), stacked_(stacked), wrap_(wrap) {
    margin_left_ = std::max(p_.marginLeft, 0.0f);
    // In a right-to-left paragraph marginLeft applies on the right, where the text starts. Width
    // 200, marginLeft 20 and marginRight 10 leave 170, beginning 20 in from the left, or 10 when
    // right-to-left.
    const float start_margin = p_.rtl ? p_.marginRight : p_.marginLeft;
    x0_ = box.x + std::max(start_margin, 0.0f);
    available_ = std::max(1.0f, box.width - margin_left_ - std::max(p_.marginRight, 0.0f));
    // With a bullet the indent positions the bullet, and the text starts at the margin. Without
    // one, a hanging indent stops at the text area's edge: marginLeft 10 and indent -30 give -10.
    first_indent_ = !p_.bulletText && std::isfinite(p_.indent) ? std::max(p_.indent, -margin_left_) : 0.0f;
  }

  // Appends the paragraph's lines, moving `cursor` down.
  display::LayoutStatus lay_out(float& cursor, std::vector<display::TextLine>& out) {
    auto measured = measure_paragraph_pieces(store_, p_.runs, font_scale_);
    if (!measured) return measured.error();
    measured_ = std::move(*measured);
    const size_t first_line = out.size();
    if (pieces_.empty()) return empty_line(cursor, out);
    glyph_scratch_.reserve(measured_.glyphs.size());
    const auto ranges = stacked_ ? stacked_ranges() : filled_ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
      auto line = finish_line(ranges[i].first, ranges[i].second, i == 0, i + 1 == ranges.size(), cursor);
      if (!line) return line.error();
      cursor += line->height;
      out.push_back(std::move(*line));
    }
    if (out.size() > first_line) {
      if (auto error = place_bullet(store_, p_, x0_, available_, font_scale_, out[first_line])) return error;
    }
    return std::nullopt;
  }

 private:
  using Range = std::pair<size_t, size_t>;

  display::LayoutStatus empty_line(float& cursor, std::vector<display::TextLine>& out) {
    const ResolvedRun& run = p_.runs.front();
    auto metrics = run_line_metrics(store_, run.style, font_scale_);
    if (!metrics) return metrics.error();
    Metrics m{metrics->ascent, metrics->descent, metrics->line_gap};
    adjust_to_line_spacing(m, p_, px_of_pt(scaled_size_pt(run.style.size_pt, font_scale_)) * 1.2f);
    display::TextLine line;
    line.caretStops.push_back({run.utf16Start, x0_});
    line.x = x0_;
    line.y = cursor;
    line.height = m.ascent + m.descent + m.gap;
    line.baseline = cursor + m.ascent;
    line.start = line.end = run.utf16Start;
    cursor += line.height;
    out.push_back(std::move(line));
    return std::nullopt;
  }

  std::vector<Range> stacked_ranges() const {
    std::vector<Range> ranges;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (!pieces_[i].glyphs.empty()) ranges.emplace_back(i, i + 1);
    }
    return ranges;
  }

  // Greedy filling: pieces join the line until a visible one overflows, then the line ends at the
  // last allowed break, or right before that piece if there was none. Tab widths depend on the
  // position in the line, so they are written into the pieces here; a tab carried over is computed
  // again for its new line.
  std::vector<Range> filled_ranges() {
    std::vector<Range> ranges;
    const float limit = wrap_ ? available_ : kUnwrappedLimit;
    const size_t n = pieces_.size();
    for (size_t s = 0; s < n;) {
      const float indent_here = ranges.empty() ? first_indent_ : 0.0f;
      const float line_limit = std::max(1.0f, limit - indent_here);
      // Tab stops count from the text area's edge, not the paragraph's start: with margin 20, no
      // indent and 30 already filled, a stop at 96 makes the tab 96 - 50 = 46 wide, if that much
      // is left.
      const float origin = indent_here + margin_left_;
      float sum = 0;
      std::optional<size_t> last_break;
      size_t end = n;
      // The line's first piece stays, however wide. Trailing space may hang over: with limit 100
      // and 70 filled, a piece 35 wide with 6 of trailing space needs 99 and fits.
      for (size_t i = s; i < n; ++i) {
        MeasuredPiece& p = pieces_[i];
        if (p.isTab) {
          float remaining = line_limit - sum;
          remaining = std::isfinite(remaining) ? std::max(remaining, 0.0f) : 0.0f;
          const float pos = origin + sum;
          p.width = std::isfinite(pos) ? std::min(remaining, std::max(0.0f, tab_stop_after(p_, pos) - pos)) : 0.0f;
        } else if (i != s && !never_overflows(p) && sum + p.width - p.trailingSpace > line_limit) {
          end = last_break.value_or(i);
          break;
        }
        sum += p.width;
        if (p.breakAfter) last_break = i + 1;
        if (p.mandatoryAfter) {
          end = i + 1;
          break;
        }
      }
      const size_t e = std::max(s + 1, end);
      ranges.emplace_back(s, e);
      s = e;
    }
    // A paragraph ending in a line break shows an empty line after it.
    if (pieces_.back().is_line_feed() && ranges.back().second - ranges.back().first >= 2) {
      // The line feed moves out of the last line: a word and a line feed give ranges (0,1) and
      // (1,2). A last range holding the line feed alone is already that empty line.
      --ranges.back().second;
      ranges.emplace_back(n - 1, n);
    }
    return ranges;
  }

  display::LayoutResult<display::TextLine> finish_line(size_t s, size_t e, bool first, bool last, float y) {
    std::optional<size_t> visible;
    for (size_t i = e; i-- > s;) {
      if (!all_white_space(pieces_[i].text)) {
        visible = i;
        break;
      }
    }
    float content_width = 0;
    if (visible) {
      for (size_t i = s; i <= *visible; ++i) content_width += pieces_[i].width;
      content_width -= pieces_[*visible].trailingSpace;
    }
    const float line_indent = first ? first_indent_ : 0.0f;

    std::vector<float>& advances = advances_;
    advances.resize(e - s);
    for (size_t i = s; i < e; ++i) advances[i - s] = pieces_[i].width;
    std::vector<bool>& silenced = silenced_;
    silenced.assign(e - s, false);
    // Lines ended by a mandatory break and the paragraph's last line stay unjustified. With 100
    // available, 88 of content and 3 gaps, each gap grows by 4.
    if (p_.alignmentJust && !last && visible && !pieces_[e - 1].mandatoryAfter && *visible > s) {
      const float extra = available_ - line_indent - content_width;
      size_t gaps = 0;
      for (size_t i = s; i < *visible; ++i) gaps += pieces_[i].breakAfter ? 1 : 0;
      if (extra > 0 && std::isfinite(extra) && gaps > 0) {
        const float share = extra / static_cast<float>(gaps);
        for (size_t i = s; i < *visible; ++i) {
          if (pieces_[i].breakAfter) advances[i - s] += share;
        }
        for (size_t i = *visible + 1; i < e; ++i) {
          advances[i - s] = 0;
          silenced[i - s] = true;
        }
      }
    }
    float total = 0;
    for (float a : advances) total += a;
    float trailing = 0;
    // Finds the trailing space of the last piece that still counts, to leave it out of the line's
    // width. The advances keep it, so a caret stop can lie past that width.
    for (size_t i = e; i-- > s;) {
      if (pieces_[i].is_line_feed() || silenced[i - s]) continue;
      trailing = pieces_[i].trailingSpace;
      break;
    }

    // A right-to-left line leaves the indent free on its right. With 100 available, indent 10 and
    // content 60, room is 30: centring adds 15, right alignment 30, and overlong content adds
    // nothing.
    float x = p_.rtl ? x0_ : x0_ + line_indent;
    const float room = available_ - line_indent - content_width;
    if (p_.alignment == display::TextAlign::center) x += std::max(0.0f, room * 0.5f);
    if (p_.alignment == display::TextAlign::right) x += std::max(0.0f, room);

    Metrics m;
    float shifted_ascent = 0, shifted_descent = 0, largest_size = 0;
    // Pieces come in text order, so the pieces of one run are neighbours.
    std::optional<uint64_t> last_run;
    const ResolvedRunStyle* last_style = nullptr;
    for (size_t i = s; i < e; ++i) {
      const MeasuredPiece& piece = pieces_[i];
      // The same style gives the same size, and taking the larger twice changes nothing.
      if (piece.style != last_style) {
        last_style = piece.style;
        largest_size = max_ignoring_nan(largest_size, scaled_size_pt(piece.style->metrics_size_pt, font_scale_));
      }
      if (last_run == piece.runIndex) continue;
      last_run = piece.runIndex;
      auto metrics = run_line_metrics(store_, *piece.style, font_scale_);
      if (!metrics) return metrics.error();
      m.ascent = max_ignoring_nan(m.ascent, metrics->ascent);
      m.descent = max_ignoring_nan(m.descent, metrics->descent);
      m.gap = max_ignoring_nan(m.gap, metrics->line_gap);
      // A positive shift raises the run. Ascent 10 shifted by 4 reaches 14, so a line whose
      // tallest unshifted ascent is 10 needs 4 more on top.
      const float shift = piece.style->baseline_offset_px * font_scale_;
      shifted_ascent = max_ignoring_nan(shifted_ascent, std::max(0.0f, metrics->ascent + shift));
      shifted_descent = max_ignoring_nan(shifted_descent, std::max(0.0f, metrics->descent - shift));
    }
    // Taken before the line spacing changes m and added after it, so raised or lowered text gets
    // its extra room unscaled.
    const float extra_ascent = std::max(0.0f, shifted_ascent - m.ascent);
    const float extra_descent = std::max(0.0f, shifted_descent - m.descent);
    adjust_to_line_spacing(m, p_, 1.2f * px_of_pt(largest_size));

    display::TextLine line;
    line.x = x;
    line.y = y;
    line.width = total - trailing;
    line.height = (m.ascent + extra_ascent) + (m.descent + extra_descent) + m.gap;
    line.baseline = y + m.ascent + extra_ascent;
    line.start = pieces_[s].start;
    line.end = pieces_[e - 1].end;
    float caret = x;
    line.caretStops.reserve(e - s + 1);
    line.caretStops.push_back({pieces_[s].start, caret});
    for (size_t i = s; i < e; ++i) {
      caret += advances[i - s];
      const display::CaretStop stop{pieces_[i].end, caret};
      const display::CaretStop& previous = line.caretStops.back();
      // Bits are compared so that identical NaN positions also count as duplicates; the same
      // position at another x is kept.
      if (previous.position == stop.position && std::bit_cast<uint32_t>(previous.x) == std::bit_cast<uint32_t>(caret)) {
        continue;
      }
      line.caretStops.push_back(stop);
    }
    line.runs = build_glyph_runs(pieces_, s, e, advances, x, line.baseline, font_scale_, glyph_scratch_);
    // Mirroring reads the runs, stops, x and width, so it comes last.
    if (p_.rtl) mirror_line(line);
    return line;
  }

  const FontStore& store_;
  const ResolvedParagraph& p_;
  float font_scale_;
  bool stacked_;
  bool wrap_;
  float margin_left_ = 0;
  float x0_ = 0;
  float available_ = 1;
  float first_indent_ = 0;
  MeasuredPieces measured_;
  // Stays bound because lay_out assigns into measured_ in place; a copied object would still refer
  // to the source's list.
  std::vector<MeasuredPiece>& pieces_ = measured_.pieces;
  // Per-line working lists, kept for the paragraph's next line.
  std::vector<float> advances_;
  std::vector<bool> silenced_;
  std::vector<display::PlacedGlyph> glyph_scratch_;
};

}  // namespace

display::LayoutResult<LineLayout> break_and_measure_lines(const FontStore& store,
                                                          const ResolvedParagraphs& paragraphs, const TextArea& box,
                                                          float font_scale, bool stacked, bool wrap) {
  // Positions in the result are absolute, so the box goes into the key along with the other layout
  // arguments.
  const std::string key = line_layout_key(paragraphs, box, font_scale, stacked, wrap);
  if (auto hit = store.layout_cache().lookup(key)) return std::move(*hit);

  LineLayout result;
  float cursor = box.y;
  const auto& list = paragraphs.paragraphs;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == 0) {
      if (paragraphs.spaceFirstLastPara) cursor += spacing_px(list[0].spaceBefore, list[0], font_scale);
    } else {
      // The two spacings add up, so 6 after and 4 before give 10. A paragraph without runs still
      // adds its spacing but gets no line.
      cursor += spacing_px(list[i - 1].spaceAfter, list[i - 1], font_scale) +
                spacing_px(list[i].spaceBefore, list[i], font_scale);
    }
    if (list[i].runs.empty()) continue;
    ParagraphLayout layout(store, list[i], box, font_scale, stacked, wrap);
    if (auto error = layout.lay_out(cursor, result.lines)) return *error;
  }
  if (!list.empty() && paragraphs.spaceFirstLastPara) cursor += spacing_px(list.back().spaceAfter, list.back(), font_scale);
  result.contentHeight = std::max(0.0f, cursor - box.y);
  store.layout_cache().store(key, result);
  return result;
}

}  // namespace vmq::text

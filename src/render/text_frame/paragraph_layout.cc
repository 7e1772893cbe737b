/*
 * Turns a frame's source paragraphs into resolved ones in a single pass. The size limits are
 * checked first, so oversized input fails before any font is looked up. Within a paragraph the
 * effective properties come first, since runs, alignment, label, bullet font and margins all read
 * them; the runs come before the bullet, whose style starts from the first prepared run. The
 * numbering state and the UTF-16 offset live across the loop, so paragraphs must be handled in
 * order. The first error ends the pass and no partial result is returned.
 */
#include "render/text_frame/paragraph_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/units.h"
#include "drawingml/color/color_resolution.h"
#include "edit/numbering/auto_number.h"
#include "text/font_store/font_store.h"
#include "text/paragraphs/run_preparation.h"
#include "text/resolve/run_style.h"
#include "text/support/unicode.h"

namespace vmq::render {

namespace {

// Pairs the low byte of a symbol-font character with the Unicode shape shown for it. The low byte
// is enough because symbol_range admits 0x21-0xFF and the same positions at 0xF021-0xF0FF.
struct SymbolEntry {
  uint8_t low_byte;
  char32_t shape;
};

// Each family needs its own table, since one byte can stand for different shapes: 0x9F gives
// 0x2022 here but 0x25AA in kWingdings2. Bytes left out fall back to 0x2022 in map_bullet_symbols.
constexpr SymbolEntry kWingdings[] = {
    {0x6C, 0x25CF}, {0x6D, 0x25CB}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x70, 0x25A1}, {0x73, 0x2666},
    {0x74, 0x2666}, {0x75, 0x2666}, {0x77, 0x2666}, {0x9E, 0x2022}, {0x9F, 0x2022}, {0xA0, 0x25AA},
    {0xA6, 0x25CB}, {0xA7, 0x25AA}, {0xA8, 0x25A1}, {0xD7, 0x25C4}, {0xD8, 0x25BA}, {0xD9, 0x25B2},
};
constexpr SymbolEntry kWingdings2[] = {
    {0x95, 0x2022}, {0x96, 0x2022}, {0x97, 0x25CF}, {0x98, 0x25CF}, {0x9F, 0x25AA}, {0xA0, 0x25AA},
    {0xA1, 0x25A0}, {0xA2, 0x25A0}, {0xA3, 0x25A1}, {0xA4, 0x25A1}, {0xA5, 0x25A1}, {0xA6, 0x25A1},
    {0xAB, 0x2666}, {0xAC, 0x2666}, {0xAD, 0x2666}, {0xAE, 0x2666}, {0xB4, 0x2666}, {0xB5, 0x2666},
    {0xB6, 0x2666}, {0xB7, 0x2666}, {0xB8, 0x25CA},
};
constexpr SymbolEntry kWingdings3[] = {
    {0x70, 0x25B2}, {0x71, 0x25BC}, {0x72, 0x25B2}, {0x73, 0x25BC}, {0x74, 0x25C4}, {0x75, 0x25BA},
    {0x76, 0x25C4}, {0x77, 0x25BA}, {0x7C, 0x25C4}, {0x7D, 0x25BA}, {0x7E, 0x25B2}, {0x80, 0x25BC},
    {0x81, 0x25B2}, {0x82, 0x25BC}, {0x83, 0x25C4}, {0x84, 0x25BA}, {0x85, 0x25C4}, {0x86, 0x25BA},
    {0x87, 0x25B2},
};
constexpr SymbolEntry kWebdings[] = {{0x63, 0x25A1}, {0x67, 0x25A0}, {0x6E, 0x25CF}};

std::span<const SymbolEntry> symbol_table(text::SymbolFontKind kind) {
  switch (kind) {
    case text::SymbolFontKind::Wingdings:
      return kWingdings;
    case text::SymbolFontKind::Wingdings2:
      return kWingdings2;
    case text::SymbolFontKind::Wingdings3:
      return kWingdings3;
    case text::SymbolFontKind::Webdings:
      return kWebdings;
  }
  // A kind without a table gets an empty span, so its symbol characters all become the 0x2022
  // fallback.
  return {};
}

// Characters a symbol font maps by their low byte.
bool symbol_range(char32_t c) { return (c >= 0x21 && c <= 0xFF) || (c >= 0xF021 && c <= 0xF0FF); }

// Appends one code point as one to four UTF-8 bytes, with six bits in each continuation byte.
// 0x25CF takes the three-byte branch and gives 0xE2 0x97 0x8F.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The just flag is rewritten on each call and is true for "just" alone, so the caller can tell it
// from the other values that also map to justify. Unknown or empty text gives left.
display::TextAlign alignment_code(std::string_view text, bool& just) {
  just = text == "just";
  if (text == "r") return display::TextAlign::right;
  if (text == "ctr") return display::TextAlign::center;
  if (just || text == "dist" || text == "justLow" || text == "thaiDist") return display::TextAlign::justify;
  return display::TextAlign::left;
}

float px_or_zero(const std::optional<int64_t>& emu) { return emu ? display::emu_to_px(*emu) : 0.0f; }

// The end properties of paragraph `index` in the first chain body that has
// them, as the run an empty paragraph is measured with.
text::LayoutRun empty_paragraph_run(const TextStyleChain& chain, size_t index,
                                    const drawingml::ThemeColorsView& colors) {
  for (const pptx::TextBody* body : {chain.own_body, chain.layout_body, chain.master_body}) {
    // The match is by paragraph index, so a body with fewer paragraphs is passed over, as is one
    // whose paragraph has no end properties.
    if (body == nullptr || index >= body->paragraphs.size()) continue;
    const auto& end = body->paragraphs[index].end_properties;
    if (end) return {std::string(), text::resolve_run_properties(*end, colors)};
  }
  return {};
}

display::LayoutStatus check_limits(const std::vector<text::LayoutParagraph>& paragraphs) {
  size_t bytes = 0;
  size_t runs = 0;
  for (const auto& p : paragraphs) {
    runs += p.runs.size();
    for (const auto& run : p.runs) bytes += run.text.size();
  }
  if (bytes > kMaxFrameTextBytes) {
    return display::LayoutError::resource_limit("text exceeds " + std::to_string(kMaxFrameTextBytes) + " bytes");
  }
  if (paragraphs.size() > kMaxFrameParagraphs) {
    return display::LayoutError::resource_limit("more than " + std::to_string(kMaxFrameParagraphs) +
                                                " text paragraphs");
  }
  if (runs > kMaxFrameRuns) {
    return display::LayoutError::resource_limit("more than " + std::to_string(kMaxFrameRuns) + " text runs");
  }
  return std::nullopt;
}

// Only the first body that sets autofit counts: if the frame's own body sets another kind, a
// normal autofit on the layout or master is not consulted and the reduction is 0.
float line_space_reduction(const TextStyleChain& chain) {
  const auto autofit = chain_setting(chain, &pptx::TextBody::autofit);
  if (!autofit) return 0;
  const auto* normal = std::get_if<pptx::AutofitNormal>(&*autofit);
  if (normal == nullptr) return 0;
  const auto value = static_cast<float>(normal->line_space_reduction.value_or(0));
  // NaN is tested first because std::clamp would return it unchanged. The result lies in 0 to 0.9,
  // so 1.2 becomes 0.9.
  return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 0.9f);
}

// The bullet's style: the first run's, in the bullet font, colour and size.
display::LayoutResult<text::ResolvedRunStyle> bullet_style(const text::FontStore& store,
                                                           const text::TextTheme& theme,
                                                           const pptx::ParagraphProperties& effective,
                                                           const std::optional<std::string>& bullet_family,
                                                           const std::string& unmapped_text,
                                                           const text::ResolvedRunStyle& first,
                                                           display::SubstitutionLog& log) {
  text::ResolvedRunStyle style = first;
  if (bullet_family) {
    // Symbol bullets in the symbol range are no substitution worth noting.
    bool quiet = text::symbol_font_kind(*bullet_family).has_value();
    // next_code_point moves pos forward. One character outside the symbol range ends the scan, and
    // the font lookup then reports to the caller's log instead of the scratch one.
    for (size_t pos = 0; quiet && pos < unmapped_text.size();) {
      quiet = symbol_range(text::next_code_point(unmapped_text, pos));
    }
    display::SubstitutionLog scratch;
    auto entry = text::resolve_font_face(store, *bullet_family, style.bold, style.italic, quiet ? scratch : log);
    if (!entry) return entry.error();
    style.entry = std::move(*entry);
    style.family = *bullet_family;
  }
  if (effective.bullet_color && effective.bullet_color->index() == pptx::BulletColor::kColor) {
    const auto& color = std::get<pptx::BulletColor::kColor>(*effective.bullet_color);
    // A colour that does not resolve leaves the first run's colour in place.
    if (auto resolved = drawingml::resolve_color_hex(&color, &theme.colors)) style.color = *resolved;
  }
  float size = first.size_pt;
  if (effective.bullet_size) {
    if (effective.bullet_size->index() == pptx::BulletSize::kPercent) {
      // The percentage is held as a fraction: 0.75 with a 20 pt first run gives a 15 pt bullet.
      size = static_cast<float>(std::get<pptx::BulletSize::kPercent>(*effective.bullet_size)) * first.size_pt;
    } else if (effective.bullet_size->index() == pptx::BulletSize::kPoints) {
      size = static_cast<float>(std::get<pptx::BulletSize::kPoints>(*effective.bullet_size));
    }
  }
  style.size_pt = std::isnan(size) ? 1.0f : std::clamp(size, 1.0f, text::kMaxFontSizePt);
  return style;
}

}  // namespace

std::vector<float> tab_stops_px(const std::vector<int64_t>& stops_emu) {
  std::vector<float> out;
  for (int64_t stop : stops_emu) {
    const float px = display::emu_to_px(stop);
    // The comparison drops zero and negative stops, and NaN as well, for which it is false.
    if (px > 0) out.push_back(px);
  }
  return out;
}

// Rewrites the text one code point at a time. With Wingdings, 0xF0A7 has the low byte 0xA7 and
// becomes 0x25AA; a symbol character the table lacks becomes 0x2022; a character outside the
// symbol range, such as a space, is kept.
std::string map_bullet_symbols(std::string_view text, text::SymbolFontKind kind) {
  const auto table = symbol_table(kind);
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = text::next_code_point(text, pos);
    char32_t mapped = c;
    if (symbol_range(c)) {
      mapped = 0x2022;
      for (const SymbolEntry& e : table) {
        if (e.low_byte == (c & 0xFF)) mapped = e.shape;
      }
    }
    append_utf8(out, mapped);
  }
  return out;
}

display::LayoutResult<text::ResolvedParagraphs> layout_paragraphs(const text::FontStore& store,
                                                                  const text::TextTheme& theme,
                                                                  const std::vector<text::LayoutParagraph>& paragraphs,
                                                                  const TextStyleChain& chain,
                                                                  display::SubstitutionLog& log) {
  if (auto error = check_limits(paragraphs)) return *error;
  const float reduction = line_space_reduction(chain);
  // One state serves the whole frame, so a paragraph's number can follow on from the paragraphs
  // before it; a state made inside the loop would restart each list.
  edit::ListNumberingState numbering;
  uint32_t utf16_offset = 0;
  text::ResolvedParagraphs out;
  out.paragraphs.reserve(paragraphs.size());
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const text::LayoutParagraph& source = paragraphs[i];
    const pptx::ParagraphProperties effective =
        edit::match_placeholder_type(chain, static_cast<uint32_t>(i), source.level, source.bullet);
    text::ResolvedParagraph p;
    p.level = source.level;
    p.lineSpaceReduction = reduction;

    text::RunPreparation preparation;
    // Points into effective, which therefore has to stay alive until the runs are prepared.
    preparation.default_run = effective.default_run ? &*effective.default_run : nullptr;
    preparation.rtl = effective.rtl == true;
    if (source.runs.empty()) preparation.empty_paragraph_run = empty_paragraph_run(chain, i, theme.colors);
    if (auto error = text::prepare_paragraph_runs(store, theme, source.runs, preparation, log, utf16_offset, p.runs)) {
      return *error;
    }

    bool just = false;
    p.alignment = alignment_code(source.alignment ? *source.alignment : effective.alignment.value_or(""), just);
    p.alignmentJust = just;

    const bool has_text = std::any_of(source.runs.begin(), source.runs.end(),
                                      [](const text::LayoutRun& r) { return !r.text.empty(); });
    const edit::ListLabel label = edit::format_autonumber(numbering, effective.bullet, source.level, has_text);
    std::optional<std::string> bullet_family;
    if (effective.bullet_font && effective.bullet_font->index() == pptx::BulletFont::kTypeface) {
      const std::string& typeface = std::get<pptx::BulletFont::kTypeface>(*effective.bullet_font);
      // A typeface that starts with a plus sign refers to a theme font and is resolved through the
      // theme; any other is taken as the family name.
      bullet_family = typeface.starts_with('+') ? drawingml::theme_font_for_script(&theme.fonts, typeface) : typeface;
    }
    std::string unmapped;
    if (!std::holds_alternative<edit::ListLabelNone>(label)) {
      // The unmapped text is kept beside bulletText because bullet_style tests the original
      // characters: once 0xF0A7 has become 0x25AA it no longer lies in the symbol range.
      unmapped = edit::next_list_number(label);
      p.bulletText = unmapped;
      if (bullet_family) {
        if (auto kind = text::symbol_font_kind(*bullet_family)) p.bulletText = map_bullet_symbols(unmapped, *kind);
      }
    }

    p.marginLeft = px_or_zero(effective.margin_left);
    p.marginRight = px_or_zero(effective.margin_right);
    p.indent = px_or_zero(effective.indent);
    if (effective.tab_stops) p.tabStops = tab_stops_px(*effective.tab_stops);
    // With a hanging (negative) indent the left margin itself becomes a tab stop. It has to be
    // added before the sort and the removal of duplicates below.
    if (effective.indent.value_or(0) < 0 && p.marginLeft > 0 && std::isfinite(p.marginLeft)) {
      p.tabStops.push_back(p.marginLeft);
    }
    std::sort(p.tabStops.begin(), p.tabStops.end(),
              [](float a, float b) { return std::strong_order(a, b) < 0; });
    // std::unique removes only neighbouring equals, so it depends on the sort above: stops 72 and
    // 36 with a margin stop of 36 end as 36, 72.
    p.tabStops.erase(std::unique(p.tabStops.begin(), p.tabStops.end()), p.tabStops.end());
    const float tab = effective.default_tab_size ? display::emu_to_px(*effective.default_tab_size) : 96.0f;
    // A default tab that is not finite or is under 1 px is replaced by 96 px, so later code gets a
    // step of at least one pixel.
    p.defaultTabSize = std::isfinite(tab) && tab >= 1 ? tab : 96.0f;

    if (p.bulletText) {
      // front() needs at least one prepared run, so this has to come after prepare_paragraph_runs.
      auto style = bullet_style(store, theme, effective, bullet_family, unmapped, p.runs.front().style, log);
      if (!style) return style.error();
      p.bulletStyle = std::move(*style);
    }
    p.lineSpacing = effective.line_spacing;
    p.spaceBefore = effective.space_before;
    p.spaceAfter = effective.space_after;
    p.rtl = effective.rtl == true;
    out.paragraphs.push_back(std::move(p));
    // Adds one unit for the step from this paragraph to the next. At the maximum the offset stays
    // put, as wrapping to 0 would repeat earlier offsets.
    if (utf16_offset != std::numeric_limits<uint32_t>::max()) ++utf16_offset;
  }
  out.spaceFirstLastPara = chain_setting(chain, &pptx::TextBody::space_first_last_para).value_or(false);
  return out;
}

}  // namespace vmq::render

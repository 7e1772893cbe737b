/*
 * Turns a layout run into the values that measuring and drawing use. A field comes from the run
 * itself, else from the inherited properties, else from a fixed default. Bold and italic are
 * settled first because they choose the face, and the face lookup is the one step whose failure
 * ends the resolution. Unusable sizes, spacings and colours are replaced instead of reported.
 */
#include "text/resolve/run_style.h"

#include <algorithm>
#include <cmath>

#include "drawingml/color/color_resolution.h"
#include "text/font_store/font_store.h"
#include "text/metrics/metric_checks.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// The run's value when set, else the inherited one (when there is one).
template <typename T>
std::optional<T> first_present(const std::optional<T>& own, const pptx::RunProperties* inherited,
                               std::optional<T> pptx::RunProperties::*field) {
  if (own) return own;
  if (inherited != nullptr) return inherited->*field;
  return std::nullopt;
}

// An overlong name counts as unset, so the caller moves on to the inherited family.
bool usable_family(const std::optional<std::string>& family) {
  return family && family->size() <= kMaxFamilyBytes;
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::optional<std::string> normal_run_color(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::string color = "#";
  for (char c : text) {
    if (!hex_digit(c)) return std::nullopt;
    // One letter case lets build_glyph_runs compare colours as plain strings: "ff0000" and
    // "#FF0000" both become "#FF0000" and can share a glyph run.
    color += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return color;
}

display::LayoutResult<FamilyEntry> resolve_font_face(const FontStore& store, std::string_view family, bool bold,
                                                     bool italic, display::SubstitutionLog& log) {
  const std::string key = family_key(family);
  // Tried in order, exact style first; a bold italic request gives up italic before bold, and
  // regular comes last.
  const bool styles[4][2] = {{bold, italic}, {bold, false}, {false, italic}, {false, false}};
  for (size_t i = 0; i < 4; ++i) {
    if (const FamilyEntry* hit = store.find_family(key, styles[i][0], styles[i][1])) {
      if (i == 0) return *hit;
      return derive_family_entry(store, *hit, key, bold, italic);
    }
  }
  if (!store.default_family_key()) return display::LayoutError::no_font_registered();
  // The default family's entry nearest in style: bold weighs twice italic.
  const FamilyEntry* chosen = nullptr;
  // One more than the largest distance, 3, so whichever entry is found first is accepted. For a
  // bold italic request, bold scores 1, italic 2 and regular 3; the four distances always differ,
  // so ties cannot arise.
  int best = 4;
  for (bool b : {false, true}) {
    for (bool it : {false, true}) {
      const FamilyEntry* entry = store.find_family(*store.default_family_key(), b, it);
      const int distance = 2 * (b != bold) + (it != italic);
      if (entry != nullptr && distance < best) chosen = entry, best = distance;
    }
  }
  if (chosen == nullptr) return display::LayoutError::no_font_registered();
  FamilyEntry result = derive_family_entry(store, *chosen, key, bold, italic);
  // The log is keyed by the normalised family key, so later runs asking for the same family add no
  // second entry, while the entry itself shows the name as asked for, trimmed.
  if (family_key(result.name) != key && !log.noted.contains(key)) {
    log.noted.insert(key);
    log.substitutions.push_back({std::string(trim_white_space(family)), result.name, log.label});
  }
  return result;
}

std::vector<FontSegment> split_run_by_font(const FontStore&, const FamilyEntry&, std::string_view, bool, bool) {
  return {FontSegment{}};
}

display::LayoutResult<ResolvedRunStyle> resolve_run_style(const FontStore& store, const TextTheme& theme,
                                                          const LayoutRun& run,
                                                          const pptx::RunProperties* inherited,
                                                          display::SubstitutionLog& log) {
  using P = pptx::RunProperties;
  const pptx::TextStyle& own = run.style;
  ResolvedRunStyle style;
  style.bold = first_present(own.bold, inherited, &P::bold).value_or(false);
  style.italic = first_present(own.italic, inherited, &P::italic).value_or(false);

  // The theme's minor Latin font, used when neither the run nor the inherited properties name a
  // usable family.
  std::string family = "+mn-lt";
  if (usable_family(own.font_family)) {
    family = *own.font_family;
  } else if (inherited != nullptr && usable_family(inherited->font_family)) {
    family = *inherited->font_family;
  }
  // A leading '+' marks a theme font reference. It must be replaced before the lookup, and
  // style.family keeps the replaced name.
  if (family.starts_with('+')) family = drawingml::theme_font_for_script(&theme.fonts, family);
  auto entry = resolve_font_face(store, family, style.bold, style.italic, log);
  if (!entry) return entry.error();
  style.entry = std::move(*entry);
  style.family = std::move(family);

  std::optional<std::string> color;
  // A malformed colour leaves this empty, so it falls through to the inherited colour just as an
  // unset one does.
  if (own.color) color = normal_run_color(*own.color);
  if (!color && inherited != nullptr) color = drawingml::resolve_color_hex(inherited->color ? &*inherited->color : nullptr, &theme.colors);
  style.color = color.value_or("#000000");

  float size = kDefaultFontSizePt;
  if (auto given = first_present(own.font_size_pt, inherited, &P::font_size_pt)) {
    const auto f = static_cast<float>(*given);
    // NaN fails the first test, so it keeps the default as zero, negative and infinite sizes do.
    // The inherited size is not tried again: an own size of -5 over an inherited 24 gives 18.
    if (f > 0 && std::isfinite(f)) size = std::min(f, kMaxFontSizePt);
  }
  if (auto given = first_present(own.spacing_pt, inherited, &P::spacing_pt)) {
    const auto f = static_cast<float>(*given);
    style.spacing_pt = std::isfinite(f) ? std::clamp(f, -kMaxFontSizePt, kMaxFontSizePt) : 0.0f;
  }
  float percent = 0;
  if (auto given = first_present(own.baseline_pct, inherited, &P::baseline_pct)) {
    const auto f = static_cast<float>(*given);
    percent = std::isfinite(f) ? f : 0.0f;
  }
  style.size_pt = percent == 0 ? size : 0.58f * size;
  style.metrics_size_pt = style.size_pt;
  // The shift is taken from the full size, not the reduced one: 18 pt at 30 percent shapes at
  // 10.44 pt and rises 7.2 px. A negative percentage lowers the text.
  style.baseline_offset_px = size * 96.0f / 72.0f * percent / 100.0f;

  const auto underline = first_present(own.underline, inherited, &P::underline);
  style.underline = underline && *underline != "none";
  // With caps set on neither side, the field keeps its initial 0, meaning none.
  if (own.caps) {
    style.caps = static_cast<uint8_t>(*own.caps);
  } else if (inherited != nullptr && inherited->caps) {
    style.caps = static_cast<uint8_t>(*inherited->caps);
  }
  return style;
}

}  // namespace vmq::text

#include "pptx/read/text/paragraph_properties_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/color/color_reader.h"
#include "pptx/read/text/run_properties_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// The children a paragraph-properties element may hold, found in one pass.
enum Field : size_t {
  kBuNone, kBuChar, kBuAutoNum, kBuFontTx, kBuFont, kBuClrTx, kBuClr, kBuSzTx, kBuSzPct, kBuSzPts,
  kLnSpc, kSpcBef, kSpcAft, kTabLst, kDefRPr, kFieldCount
};
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "buNone", "buChar", "buAutoNum", "buFontTx", "buFont", "buClrTx", "buClr", "buSzTx", "buSzPct", "buSzPts",
    "lnSpc",  "spcBef", "spcAft",    "tabLst",   "defRPr"};
using Fields = std::array<const XmlElement*, kFieldCount>;

std::optional<Bullet> read_bullet(const Fields& fields) {
  if (fields[kBuNone]) return BulletNone{};
  if (const XmlElement* character = fields[kBuChar]) {
    auto text = copy_attribute(*character, "char");
    if (!text) return std::nullopt;
    return BulletCharacter{std::move(*text)};
  }
  if (const XmlElement* number = fields[kBuAutoNum]) {
    BulletAutoNumber bullet;
    bullet.scheme = copy_attribute(*number, "type").value_or("arabicPeriod");
    const XmlString* start = attribute_named(*number, "startAt");
    bullet.restart = start != nullptr;
    if (start) bullet.start_at = parse_u32_text(*start).value_or(1);
    return bullet;
  }
  return std::nullopt;
}

// The "follow the text" values below are built in place: moving a fresh one
// out trips a false uninitialised-use warning in GCC 12's variant move.
std::optional<BulletFont> read_bullet_font(const Fields& fields) {
  if (fields[kBuFontTx]) return std::optional<BulletFont>(std::in_place);
  if (const XmlElement* font = fields[kBuFont]) {
    if (auto face = copy_attribute(*font, "typeface")) return BulletFont::typeface(std::move(*face));
  }
  return std::nullopt;
}

std::optional<BulletColor> read_bullet_color(const Fields& fields) {
  if (fields[kBuClrTx]) return std::optional<BulletColor>(std::in_place);
  if (const XmlElement* holder = fields[kBuClr]) {
    if (auto color = first_child_color(*holder)) return BulletColor{std::in_place_index<BulletColor::kColor>, std::move(*color)};
  }
  return std::nullopt;
}

std::optional<BulletSize> read_bullet_size(const Fields& fields) {
  if (fields[kBuSzTx]) return std::optional<BulletSize>(std::in_place);
  if (const XmlElement* percent = fields[kBuSzPct]) {
    const XmlString* value = attribute_named(*percent, "val");
    if (!value) return std::nullopt;
    auto number = parse_finite_number(*value);
    if (!number) return std::nullopt;
    double ratio = *number / 100000;
    if (ratio < 0.25 || ratio > 4.0) return std::nullopt;
    return BulletSize::percent(ratio);
  }
  if (const XmlElement* points = fields[kBuSzPts]) {
    auto value = read_i64_attribute(points, "val");
    if (!value || *value < 100 || *value > 400000) return std::nullopt;
    return BulletSize::points(static_cast<double>(*value) / 100);
  }
  return std::nullopt;
}

std::optional<bool> read_rtl(std::string_view value) {
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  return std::nullopt;
}

// The attributes, each looked at once: names are unique, so the pass finds
// what a lookup per field would.
void read_paragraph_attributes(const XmlAttributes& attributes, ParagraphProperties& properties) {
  for (const XmlAttribute& attribute : attributes) {
    const XmlString& name = attribute.name;
    const XmlString& value = attribute.value;
    switch (name.size()) {
      case 3:
        if (name == "lvl") properties.level = parse_u32_text(value).value_or(0);
        if (name == "rtl") properties.rtl = read_rtl(value);
        break;
      case 4:
        if (name == "algn") properties.alignment = value;
        if (name == "marL") properties.margin_left = parse_bounded_i64_text(value);
        if (name == "marR") properties.margin_right = parse_bounded_i64_text(value);
        break;
      case 6:
        if (name == "indent") properties.indent = parse_bounded_i64_text(value);
        break;
      case 8:
        if (name == "defTabSz") {
          auto tab_size = parse_bounded_i64_text(value);
          if (tab_size && *tab_size > 0) properties.default_tab_size = tab_size;
        }
        break;
      default:
        break;
    }
  }
}

std::vector<int64_t> read_tab_stops(const XmlElement& tab_list) {
  std::vector<int64_t> positions;
  for_each_child_element(tab_list, [&](const XmlElement& tab) {
    if (local_part(tab.name) != "tab") return;
    const XmlString* align = attribute_named(tab, "algn");
    if (align && *align != "l") return;
    auto position = read_i64_attribute(&tab, "pos");
    if (position && *position >= 0) positions.push_back(*position);
  });
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (positions.size() > kMaxTabStops) positions.resize(kMaxTabStops);
  return positions;
}

// The level n of "lvl{n}pPr" for n in 1..9 (an optional "+" before the digits).
std::optional<size_t> list_level_of(std::string_view name) {
  if (name.size() < 6 || name.substr(0, 3) != "lvl" || name.substr(name.size() - 3) != "pPr") return std::nullopt;
  auto level = parse_u32_text(name.substr(3, name.size() - 6));
  if (!level || *level < 1 || *level > 9) return std::nullopt;
  return *level;
}

}  // namespace

std::optional<LineSpacing> read_text_spacing(const XmlElement& spacing) {
  if (const XmlElement* percent = child_named(spacing, "spcPct")) {
    const XmlString* value = attribute_named(*percent, "val");
    if (!value) return std::nullopt;
    std::string_view text = *value;
    double divisor = 100000;
    if (!text.empty() && text.back() == '%') {
      text.remove_suffix(1);
      divisor = 100;
    }
    auto number = parse_number_text(text);
    if (!number) return std::nullopt;
    double ratio = *number / divisor;
    if (!std::isfinite(ratio) || ratio < 0 || ratio > 132) return std::nullopt;
    return LineSpacingPercent{ratio};
  }
  if (const XmlElement* points = child_named(spacing, "spcPts")) {
    auto value = read_i64_attribute(points, "val");
    if (value && *value >= 0 && *value <= 158400) return LineSpacingPoints{static_cast<double>(*value) / 100};
  }
  return std::nullopt;
}

ParagraphProperties read_paragraph_properties(const XmlElement* element) {
  ParagraphProperties properties;
  if (element) read_paragraph_properties_into(*element, properties);
  return properties;
}

void read_paragraph_properties_into(const XmlElement& paragraph_properties, ParagraphProperties& properties) {
  const XmlElement* element = &paragraph_properties;
  const Fields fields = children_named(*element, kFieldNames);
  properties.bullet = read_bullet(fields);
  read_paragraph_attributes(element->attributes, properties);
  if (const XmlElement* line = fields[kLnSpc]) properties.line_spacing = read_text_spacing(*line);
  if (const XmlElement* before = fields[kSpcBef]) properties.space_before = read_text_spacing(*before);
  if (const XmlElement* after = fields[kSpcAft]) properties.space_after = read_text_spacing(*after);
  properties.bullet_font = read_bullet_font(fields);
  properties.bullet_color = read_bullet_color(fields);
  properties.bullet_size = read_bullet_size(fields);
  if (const XmlElement* tabs = fields[kTabLst]) properties.tab_stops = read_tab_stops(*tabs);
  if (const XmlElement* run = fields[kDefRPr]) read_run_properties_into(*run, properties.default_run.emplace());
}

ListStyleLevels read_list_style_levels(const XmlElement* element) {
  if (!element) return {};
  // Nine levels once any is present, none otherwise.
  ListStyleLevels levels;
  std::array<bool, 9> read{};
  for_each_child_element(*element, [&](const XmlElement& child) {
    auto level = list_level_of(local_part(child.name));
    if (!level) return;
    if (levels.empty()) levels.resize(9);
    // Read in place; a level given again replaces what the first gave.
    ParagraphProperties& slot = levels[*level - 1];
    if (read[*level - 1]) slot = ParagraphProperties{};
    read[*level - 1] = true;
    read_paragraph_properties_into(child, slot);
  });
  return levels;
}

}  // namespace vmq::pptx::read

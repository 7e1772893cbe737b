#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {
namespace {

struct SlotName {
  std::string_view name;
  SchemeSlot slot;
};

constexpr SlotName kSlotNames[] = {
    {"dk1", SchemeSlot::Dk1},           {"text1", SchemeSlot::Dk1},
    {"lt1", SchemeSlot::Lt1},           {"background1", SchemeSlot::Lt1},
    {"dk2", SchemeSlot::Dk2},           {"text2", SchemeSlot::Dk2},
    {"lt2", SchemeSlot::Lt2},           {"background2", SchemeSlot::Lt2},
    {"accent1", SchemeSlot::Accent1},   {"accent2", SchemeSlot::Accent2},
    {"accent3", SchemeSlot::Accent3},   {"accent4", SchemeSlot::Accent4},
    {"accent5", SchemeSlot::Accent5},   {"accent6", SchemeSlot::Accent6},
    {"hlink", SchemeSlot::Hlink},       {"folHlink", SchemeSlot::FolHlink},
};

struct RoleName {
  std::string_view short_name;
  std::string_view long_name;
};

constexpr RoleName kRoleNames[] = {
    {"tx1", "text1"}, {"tx2", "text2"}, {"bg1", "background1"}, {"bg2", "background2"}};

}  // namespace

ThemeColorsView default_theme_colors() { return ThemeColorsView{kDefaultSchemeColors, {}}; }

std::optional<SchemeSlot> scheme_slot(std::string_view name) {
  for (const SlotName& entry : kSlotNames) {
    if (entry.name == name) return entry.slot;
  }
  return std::nullopt;
}

std::optional<std::string_view> scheme_color(
    const std::array<std::string_view, kSchemeSlotCount>& slots, std::string_view name) {
  std::optional<SchemeSlot> slot = scheme_slot(name);
  if (!slot) return std::nullopt;
  return slots[static_cast<size_t>(*slot)];
}

std::string_view color_map_alias(std::span<const ColorMapEntry> color_map, std::string_view name) {
  std::string_view key = name;
  for (const RoleName& role : kRoleNames) {
    if (role.short_name == name) {
      key = role.long_name;
      break;
    }
  }
  for (const ColorMapEntry& entry : color_map) {
    if (entry.first == key) return entry.second;
  }
  // A miss gives back the name as passed in, not its long form.
  return name;
}

std::string theme_color_hex(const ThemeColorsView& theme, std::string_view name) {
  std::string_view mapped = color_map_alias(theme.color_map, name);
  if (auto found = scheme_color(theme.slots, mapped)) return std::string(*found);
  if (auto fallback = scheme_color(kDefaultSchemeColors, name)) return std::string(*fallback);
  return "000000";
}

}  // namespace vmq::drawingml

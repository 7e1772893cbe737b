// The built-in colour scheme and font names that stand in when a deck has no
// usable theme, and the name lookups from a theme colour name to a scheme
// slot. The lookups work on a plain view of a theme's colours so any theme
// record can be adapted to them without a copy of its texts.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vmq::drawingml {

// The twelve colour-scheme slots in the order the scheme declares them.
enum class SchemeSlot { Dk1, Lt1, Dk2, Lt2, Accent1, Accent2, Accent3, Accent4, Accent5, Accent6,
                        Hlink, FolHlink };
inline constexpr size_t kSchemeSlotCount = 12;

// One entry of a colour map: a colour role ("text1", "accent1", ...) mapped
// to a scheme slot name ("dk1", "lt1", ...). Only entries that differ from
// the default mapping are present.
using ColorMapEntry = std::pair<std::string, std::string>;

// What colour resolution needs of a theme: its slot texts (normally six hex
// digits, returned as stored) and the colour map in force.
struct ThemeColorsView {
  std::array<std::string_view, kSchemeSlotCount> slots;
  std::span<const ColorMapEntry> color_map;

  std::string_view slot(SchemeSlot s) const { return slots[static_cast<size_t>(s)]; }
};

// Slot texts of the default scheme, in slot order.
inline constexpr std::array<std::string_view, kSchemeSlotCount> kDefaultSchemeColors = {
    "000000", "FFFFFF", "44546A", "E7E6E6", "4472C4", "ED7D31",
    "A5A5A5", "FFC000", "5B9BD5", "70AD47", "0563C1", "954F72"};
// The default scheme as a view, with an empty colour map.
ThemeColorsView default_theme_colors();

inline constexpr std::string_view kDefaultThemeName = "Office Theme";
inline constexpr std::string_view kDefaultMajorLatinFont = "Calibri Light";
inline constexpr std::string_view kDefaultMinorLatinFont = "Calibri";

// The slot a colour name stands for ("dk1" or "text1" -> Dk1, ...), exact and
// case-sensitive; the short role names "tx1", "bg1" and "phClr" are no slots.
std::optional<SchemeSlot> scheme_slot(std::string_view name);
// The slot's text as stored (possibly empty), or nothing for a non-slot name.
std::optional<std::string_view> scheme_color(
    const std::array<std::string_view, kSchemeSlotCount>& slots, std::string_view name);

// The slot name a colour role is mapped to, or the name passed in when the
// map has no entry (short role names are looked up under their long names).
std::string_view color_map_alias(std::span<const ColorMapEntry> color_map, std::string_view name);

// Six hex digits of a named theme colour: the theme's slot, else the default
// scheme's slot for the name as given, else "000000".
std::string theme_color_hex(const ThemeColorsView& theme, std::string_view name);

}  // namespace vmq::drawingml

// The keys a story stores: the nine run attributes and the entries of a
// paragraph mark. Stories travel to peers, so these texts never change.
#pragma once

#include <string_view>

namespace vmq::edit {

// Run attributes, in the order the writer applies them.
inline constexpr std::string_view kAttrBold = "bold";
inline constexpr std::string_view kAttrItalic = "italic";
inline constexpr std::string_view kAttrFontSize = "fontSize";
inline constexpr std::string_view kAttrColor = "color";
inline constexpr std::string_view kAttrFontFamily = "fontFamily";
inline constexpr std::string_view kAttrUnderline = "underline";
inline constexpr std::string_view kAttrSpacing = "spacing";
inline constexpr std::string_view kAttrBaseline = "baseline";
inline constexpr std::string_view kAttrCaps = "caps";

// Paragraph mark entries.
inline constexpr std::string_view kMarkKind = "_kind";
inline constexpr std::string_view kPilcrow = "pilcrow";
inline constexpr std::string_view kMarkParaId = "paraId";
inline constexpr std::string_view kMarkLevel = "level";
inline constexpr std::string_view kMarkAlignment = "alignment";
inline constexpr std::string_view kMarkBulletJson = "bulletJson";

}  // namespace vmq::edit

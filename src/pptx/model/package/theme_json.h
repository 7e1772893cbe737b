// JSON forms of theme parts: the theme with its twelve colour slots, its
// font scheme and colour map, the format scheme (style lists that keep
// their positions, absent entries as null) and the background pictures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/package/slide_parts.h"

VMQ_JSON_DECLARE(vmq::pptx::ThemeFont)
VMQ_JSON_DECLARE(vmq::pptx::ThemeFontScheme)
VMQ_JSON_DECLARE(vmq::pptx::ThemeColorScheme)
VMQ_JSON_DECLARE(vmq::pptx::Theme)
VMQ_JSON_DECLARE(vmq::pptx::ThemeFormatScheme)
VMQ_JSON_DECLARE(vmq::pptx::ThemePart)

namespace vmq::pptx {

void write_theme_part(const ThemePart& theme, std::string& out);

json::Result<std::vector<ThemePart>> read_theme_parts_json_bytes(std::string_view bytes);
json::Result<ThemeFontScheme> read_theme_font_scheme_json_bytes(std::string_view bytes);
json::Result<ThemeFormatScheme> read_theme_format_scheme_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx

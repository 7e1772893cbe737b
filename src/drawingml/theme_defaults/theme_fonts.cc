#include "drawingml/theme_defaults/theme_fonts.h"

#include "drawingml/theme_defaults/default_scheme.h"

namespace vmq::drawingml {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view script_key(std::string_view part) {
  if (part == "ea" || part == "eastasia") return "ea";
  if (part == "cs" || part == "bidi") return "cs";
  return "latin";
}

}  // namespace

std::string theme_typeface(const ThemeFontView* font, std::string_view key,
                           std::string_view default_name) {
  if (!font) return std::string(default_name);
  if (key == "ea") return std::string(font->ea);
  if (key == "cs") return std::string(font->cs);
  if (key != "latin") {
    for (const auto& [script, typeface] : font->fonts) {
      if (script == key) return typeface;
    }
  }
  return std::string(font->latin.empty() ? default_name : font->latin);
}

std::string major_theme_typeface(const ThemeFontsView* theme, std::string_view key) {
  return theme_typeface(theme ? &theme->major : nullptr, key, kDefaultMajorLatinFont);
}

std::string minor_theme_typeface(const ThemeFontsView* theme, std::string_view key) {
  return theme_typeface(theme ? &theme->minor : nullptr, key, kDefaultMinorLatinFont);
}

std::string theme_font_for_script(const ThemeFontsView* theme, std::string_view reference) {
  if (reference.empty()) return std::string(kDefaultMinorLatinFont);
  while (!reference.empty() && reference.front() == '+') reference.remove_prefix(1);
  const std::string text = ascii_lower(reference);
  const std::string_view view = text;

  bool major = false;
  std::string_view part = view;
  bool latin_fallback = false;
  const size_t dash = view.find('-');
  if (dash == 2 && (view.starts_with("mj") || view.starts_with("mn"))) {
    // Short form: "mj-lt", "mn-ea", ...
    major = view.starts_with("mj");
    part = view.substr(3);
    latin_fallback = true;
  } else if (view.starts_with("major")) {
    major = true;
    part = view.substr(5);
  } else if (view.starts_with("minor")) {
    part = view.substr(5);
  }

  const std::string_view key = script_key(part);
  auto typeface_for = [&](std::string_view k) {
    return major ? major_theme_typeface(theme, k) : minor_theme_typeface(theme, k);
  };
  std::string typeface = typeface_for(key);
  if (latin_fallback && typeface.empty()) typeface = typeface_for("latin");
  return typeface;
}

}  // namespace vmq::drawingml

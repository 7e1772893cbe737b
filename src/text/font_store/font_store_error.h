// FontStoreError: what a lookup in the font store, shaping or an outline
// read can fail with. Registration reports its own failures as layout errors
// that carry these texts.
#pragma once

#include <cstdint>
#include <string>

namespace vmq::text {

struct FontStoreError {
  enum class Kind : uint8_t { FontParse, MissingTable, UnknownFontId, GlyphOutOfRange, GlyphOutline };
  Kind kind = Kind::UnknownFontId;
  std::string text;    // FontParse and GlyphOutline: the reason; MissingTable: the tag
  uint16_t glyph = 0;  // GlyphOutOfRange

  static FontStoreError font_parse(std::string reason) { return {Kind::FontParse, std::move(reason), 0}; }
  static FontStoreError missing_table(std::string tag) { return {Kind::MissingTable, std::move(tag), 0}; }
  static FontStoreError unknown_font_id() { return {Kind::UnknownFontId, {}, 0}; }
  static FontStoreError glyph_out_of_range(uint16_t glyph) { return {Kind::GlyphOutOfRange, {}, glyph}; }
  static FontStoreError glyph_outline(std::string reason) { return {Kind::GlyphOutline, std::move(reason), 0}; }

  bool operator==(const FontStoreError&) const = default;
};

// "font parse error: ...", "font is missing required table head", ...
std::string format_font_store_error(const FontStoreError& error);

}  // namespace vmq::text

/*
 * Turns a font store error into one line of text, adding the reason, table tag or glyph id where
 * the kind carries one.
 */
#include "text/font_store/font_store_error.h"

namespace vmq::text {

std::string format_font_store_error(const FontStoreError& error) {
  switch (error.kind) {
    case FontStoreError::Kind::FontParse:
      return "font parse error: " + error.text;
    case FontStoreError::Kind::MissingTable:
      return "font is missing required table " + error.text;
    case FontStoreError::Kind::UnknownFontId:
      return "unknown FontId for this FontStore";
    case FontStoreError::Kind::GlyphOutOfRange:
      return "glyph id " + std::to_string(error.glyph) + " out of range for this font";
    case FontStoreError::Kind::GlyphOutline:
      return "glyph outline error: " + error.text;
  }
  // Reached only if kind holds a value outside its five enumerators.
  return "unknown FontId for this FontStore";
}

}  // namespace vmq::text

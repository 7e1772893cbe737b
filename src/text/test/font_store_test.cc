/*
 * Covers the way from raw font bytes to a face that can be queried. The table directory is read
 * first and refuses files that are not a single plain face; registration then checks the required
 * tables, keeps the face under the next id and enters it by family and style. Later calls use that
 * id for metrics and glyph lookups, or the family key to find the id. Failures are compared by
 * their full message, so the wording and the order of the checks are both part of what is fixed
 * here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/sfnt/table_directory.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

std::vector<uint8_t> bytes_of(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A directory header claiming `count` tables after the given version tag.
std::vector<uint8_t> header(std::string_view version, uint16_t count) {
  // The version fills bytes 0 to 3 and the table count follows in bytes 4 and 5, high byte first.
  // The rest of the 12-byte header stays zero.
  std::vector<uint8_t> out = bytes_of(version);
  out.resize(12, 0);
  out[4] = static_cast<uint8_t>(count >> 8);
  out[5] = static_cast<uint8_t>(count);
  return out;
}

TEST(TableDirectory, RefusesWhatIsNoSingleFace) {
  // The length is passed explicitly because the literal contains zero bytes; without it the string
  // would end before its first character.
  std::vector<uint8_t> outside = header(std::string("\0\1\0\0", 4), 1);
  const uint8_t record[16] = {'h', 'e', 'a', 'd', 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 60};  // 60 bytes at 28
  outside.insert(outside.end(), record, record + 16);
  // The header and one record take 12 + 16 = 28 bytes, where the table claims to start. Its end at
  // 28 + 60 = 88 lies past the 80 bytes of the file.
  outside.resize(80);
  const struct {
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {{}, "file of 0 bytes is too short for a table directory"},
      {bytes_of(std::string("OTTO\0\0", 6)), "file of 6 bytes is too short for a table directory"},
      {header("ttcf", 0), "font collections (\"ttcf\") are not supported"},
      {header("wOFF", 0), "compressed web fonts (\"wOFF\") are not supported"},
      {header("wOF2", 0), "compressed web fonts (\"wOF2\") are not supported"},
      {header(std::string("\1\2\3\4", 4), 0), "unknown sfnt version \"\\x01\\x02\\x03\\x04\""},
      {header("true", 2), "table directory of 2 tables runs past the end of the file"},
      {outside, "table \"head\" lies outside the file"},
  };
  for (const auto& c : cases) {
    auto result = read_table_directory(c.file);
    // Reading the string out of the variant would throw if a directory had been returned, so the
    // type is asserted first.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.reason;
    EXPECT_EQ(std::get<std::string>(result), c.reason);
  }
}

TEST(TableDirectory, FindsTablesByTag) {
  const std::vector<uint8_t> face = test_face("test_sans.ttf");
  auto result = read_table_directory(face);
  ASSERT_TRUE(std::holds_alternative<TableDirectory>(result));
  const auto& directory = std::get<TableDirectory>(result);
  // The lookup is given the file bytes again along with the tag, so they must be the same bytes
  // the directory was read from.
  auto head = directory.table(face, sfnt_tag("head"));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->size(), 54u);
  // Offset 18 of the head table holds the units per em.
  EXPECT_EQ(head->u16(18), 1000);
  // Tags are four characters long, so the shorter name is padded with a blank. A table the font
  // lacks gives an empty result, not an error.
  EXPECT_FALSE(directory.table(face, sfnt_tag("CFF ")));
}

// Success also becomes a string, so a face that registers unexpectedly fails the comparison and
// shows up in the test output.
std::string register_error(FontStore& store, std::string_view family, const std::vector<uint8_t>& data) {
  auto result = store.register_face(family, data, false, false);
  return result.ok() ? "registered" : result.error().message();
}

// Several inputs are faulty in two ways to fix which check comes first: size, then family name,
// then directory, then tables. Oversized data under an empty name reports the size, and empty data
// under a blank name reports the name. Blanks include the ideographic and no-break spaces, and a
// head table that is too short is reported as missing.
TEST(FontStore, RegistrationFailuresInTheirOrder) {
  FontStore store;
  std::vector<uint8_t> oversized = test_face("test_sans.ttf");
  oversized.resize(kMaxFontBytes + 1);
  const struct {
    std::string family;
    std::vector<uint8_t> data;
    std::string message;
  } cases[] = {
      {"Test", oversized, "render resource limit exceeded: font exceeds 33554432 bytes"},
      {"", oversized, "render resource limit exceeded: font exceeds 33554432 bytes"},
      {"   ", test_face("test_sans.ttf"), "font error: font family is empty"},
      {"\u3000\u00a0", {}, "font error: font family is empty"},
      {"Test", {}, "font error: font parse error: file of 0 bytes is too short for a table directory"},
      {"Test", header("ttcf", 1), "font error: font parse error: font collections (\"ttcf\") are not supported"},
      {"Test", test_face("short_head.ttf"), "font error: font is missing required table head"},
      {"Test", test_face("head_only.ttf"), "font error: font is missing required table hhea"},
      {"Test", test_face("no_os2.ttf"), "font error: font is missing required table OS/2"},
      {"Test", test_face("upem_zero.ttf"), "font error: font parse error: unitsPerEm is 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(register_error(store, c.family, c.data), c.message) << c.message;
  // All the cases share one store, so these checks show that no failed registration left a face, a
  // count or a default behind.
  EXPECT_EQ(store.face_count(), 0u);
  EXPECT_EQ(store.registered_count(), 0u);
  EXPECT_FALSE(store.default_entry());
}

TEST(FontStore, SizeLimitIsInclusive) {
  FontStore store;
  // Exactly at the limit the face goes on to be read (and registers: trailing
  // bytes after the tables are no fault).
  std::vector<uint8_t> at_limit = test_face("test_sans.ttf");
  at_limit.resize(kMaxFontBytes);
  EXPECT_EQ(must_register(store, "Big", at_limit), 0u);
}

TEST(FontStore, IdsInOrderAndTheFaceCountLimit) {
  FontStore store;
  const std::vector<uint8_t> face = test_face("test_sans.ttf");
  // The limit is on faces, not on family names: a replaced face keeps its id and its place, so
  // reusing a name frees nothing.
  for (uint32_t i = 0; i < kMaxFontFaces; ++i) {
    // Half of them replace an earlier family entry; they count all the same.
    ASSERT_EQ(must_register(store, i % 2 ? "Same" : "Family " + std::to_string(i), face), i);
  }
  EXPECT_EQ(register_error(store, "One more", face), "render resource limit exceeded: more than 256 font faces");
  EXPECT_EQ(store.face_count(), 256u);
}

TEST(FontStore, FamilyKeysDefaultsAndReplacement) {
  FontStore store;
  const std::vector<uint8_t> face = test_face("test_sans.ttf");
  EXPECT_FALSE(store.default_face());
  must_register(store, "  Calibri ", face);
  // Both registrations use the bold style of one family, as names are compared without case. The
  // second takes over the entry, while the first face keeps its own id.
  const FontId first_arial = must_register(store, "Arial", face, true, false);
  const FontId second_arial = must_register(store, "ARIAL", face, true, false);
  EXPECT_NE(first_arial, second_arial);

  const FamilyEntry* calibri = store.find_family("calibri", false, false);
  ASSERT_NE(calibri, nullptr);
  EXPECT_EQ(calibri->name, "Calibri");
  EXPECT_EQ(calibri->key, "calibri");
  EXPECT_EQ(store.find_family("arial", true, false)->face, second_arial);
  EXPECT_EQ(store.find_family("arial", true, false)->name, "ARIAL");
  // This lookup matches the style exactly and does not fall back to the bold entry; choosing a
  // near style is left to font resolution.
  EXPECT_EQ(store.find_family("arial", false, false), nullptr);
  EXPECT_NE(store.face(first_arial), nullptr);  // still addressable
  // The first family registered stays the default, whatever is added later.
  EXPECT_EQ(store.default_family_key(), "calibri");
  EXPECT_EQ(store.default_face(), 0u);
  EXPECT_EQ(store.default_entry()->name, "Calibri");
  // Registrations are counted, not entries: the three calls left two entries, because one replaced
  // another.
  EXPECT_EQ(store.registered_count(), 3u);
}

TEST(FontStore, FaceMetricsFromTheTables) {
  FontStore store;
  const FontId id = must_register(store, "Test", test_face("test_sans_cjk.ttf"));
  const FaceMetrics& m = store.face(id)->metrics();
  EXPECT_EQ(m.units_per_em, 1000);
  EXPECT_EQ(m.hhea_ascender, 800);
  EXPECT_EQ(m.hhea_descender, -200);
  EXPECT_EQ(m.hhea_line_gap, 90);
  // The shift binds tighter than the bitwise or, so the value has bits 0 and 18 set.
  EXPECT_EQ(m.code_page_range_1, 1u | 1u << 18);
  EXPECT_EQ(m.os2_version, 4);
  EXPECT_EQ(m.win_ascent, 800);
  EXPECT_EQ(m.x_scale, 1.0f);
}

TEST(FontStore, GlyphIndexThroughTheCharacterMap) {
  FontStore store;
  const FontId sans = must_register(store, "Test", test_face("test_sans.ttf"));
  const FontId symbol = must_register(store, "Symbol", test_face("symbol_only.ttf"));
  auto a = store.glyph_index(sans, 'A');
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(a->glyph);
  // Advances are in font units: 600 of 1000 per em.
  EXPECT_EQ(a->advance, 600.0f);
  // Unmapped characters and the symbol retry, which happens only up to U+00FF.
  EXPECT_EQ(*store.glyph_index(sans, 0x2603), GlyphInfo{});
  // The symbol font maps its glyphs from U+F000 up, so a character it lacks is tried again at
  // 0xF000 plus its code: 0x41 becomes 0xF041.
  auto symbol_a = store.glyph_index(symbol, 0x41);
  EXPECT_EQ(symbol_a->glyph, store.glyph_index(symbol, 0xF041)->glyph);
  // The comparison above would also hold if both lookups found nothing; the advance shows that a
  // real glyph was found.
  EXPECT_EQ(symbol_a->advance, 600.0f);
  EXPECT_EQ(*store.glyph_index(symbol, 0x100), GlyphInfo{});
  // An unknown id is an error, unlike an unmapped character, which succeeds with an empty result.
  EXPECT_EQ(store.glyph_index(7, 'A').error(), FontStoreError::unknown_font_id());
}

TEST(FontStore, GlyphCacheIsClearedPastItsBound) {
  FontStore store;
  const FontId sans = must_register(store, "Test", test_face("test_sans.ttf"));
  const FaceRecord& face = *store.face(sans);
  // These code points start at U+10000, so 'A' is not among them and the lookup below has to add
  // an entry. Lookups fill the cache even through a const reference.
  for (uint32_t c = 0; c < kGlyphCacheEntries; ++c) face.glyph_index(0x10000 + c);
  EXPECT_EQ(face.glyph_cache_size(), kGlyphCacheEntries);
  face.glyph_index('A');
  // At the bound the whole cache is emptied before the new entry goes in, so one entry is left
  // instead of the oldest being dropped.
  EXPECT_EQ(face.glyph_cache_size(), 1u);
}

// The shaping font is null for such a face, so code that uses it must check first. Glyph lookups
// give empty results, while the metrics are still read from the tables.
TEST(FontStore, FaceTheShaperFindsNothingInStillRegisters) {
  FontStore store;
  const FontId id = must_register(store, "Bare", test_face("no_glyphs.ttf"));
  EXPECT_EQ(store.face(id)->shaping_font(), nullptr);
  EXPECT_EQ(*store.glyph_index(id, 'A'), GlyphInfo{});
  EXPECT_EQ(store.face(id)->metrics().hhea_ascender, 800);
}

// These are the bare messages. Registration errors show the same text after the prefix "font
// error: ".
TEST(FontStoreError, Messages) {
  EXPECT_EQ(format_font_store_error(FontStoreError::font_parse("bad")), "font parse error: bad");
  EXPECT_EQ(format_font_store_error(FontStoreError::missing_table("OS/2")), "font is missing required table OS/2");
  EXPECT_EQ(format_font_store_error(FontStoreError::unknown_font_id()), "unknown FontId for this FontStore");
  EXPECT_EQ(format_font_store_error(FontStoreError::glyph_out_of_range(70)), "glyph id 70 out of range for this font");
  EXPECT_EQ(format_font_store_error(FontStoreError::glyph_outline("x")), "glyph outline error: x");
}

}  // namespace
}  // namespace vmq::text

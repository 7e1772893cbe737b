#include "pptx/model/package/theme_json.h"

#include <cstddef>

#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "json/describe.h"
#include "pptx/model/picture/picture_fill_json.h"

namespace px = vmq::pptx;

// The slots are read and written one field each; the field machinery still
// names the codec of the member as a whole, which is never used.
template <>
struct vmq::json::Codec<std::array<std::string, 12>> {
  static bool read(TextSource&, std::array<std::string, 12>&) { return false; }
  static bool read(ValueSource&, std::array<std::string, 12>&) { return false; }
  static bool write(Writer&, const std::array<std::string, 12>&) { return false; }
};

namespace {

// One colour slot of the scheme's array as a field of its own.
template <size_t I>
bool read_slot(vmq::json::FieldReader& reader, std::array<std::string, 12>& slots) {
  return reader.read(slots[I]);
}
template <size_t I>
bool write_slot(vmq::json::Writer& writer, const std::array<std::string, 12>& slots) {
  return writer.string(slots[I]);
}
template <size_t I>
constexpr auto slot(std::string_view key) {
  return vmq::json::field(key, &px::ThemeColorScheme::slots).read_with(read_slot<I>).write_with(write_slot<I>);
}

bool format_scheme_empty(const px::ThemeFormatScheme& scheme) { return scheme.empty(); }

}  // namespace

namespace vmq::json {

template <>
struct Describe<px::ThemeFont> {
  using T = px::ThemeFont;
  static constexpr auto shape = record<T>("ThemeFont",
      field("latin", &T::latin),
      field("ea", &T::ea),
      field("cs", &T::cs),
      field("fonts", &T::fonts));
};

template <>
struct Describe<px::ThemeFontScheme> {
  using T = px::ThemeFontScheme;
  static constexpr auto shape = record<T>("ThemeFontScheme",
      field("majorFont", &T::major_font),
      field("minorFont", &T::minor_font));
};

template <>
struct Describe<px::ThemeColorScheme> {
  static constexpr auto shape = record<px::ThemeColorScheme>("ThemeColorScheme",
      slot<0>("dk1"), slot<1>("lt1"), slot<2>("dk2"), slot<3>("lt2"),
      slot<4>("accent1"), slot<5>("accent2"), slot<6>("accent3"),
      slot<7>("accent4"), slot<8>("accent5"), slot<9>("accent6"),
      slot<10>("hlink"), slot<11>("folHlink"));
};

template <>
struct Describe<px::Theme> {
  using T = px::Theme;
  static constexpr auto shape = record<T>("Theme",
      field("name", &T::name),
      field("colorScheme", &T::color_scheme),
      field("fontScheme", &T::font_scheme),
      field("colorMap", &T::color_map).defaulted().skip_if_empty());
};

template <>
struct Describe<px::ThemeFormatScheme> {
  using T = px::ThemeFormatScheme;
  static constexpr auto shape = record<T>("ThemeFormatScheme",
      field("fills", &T::fills).defaulted().skip_if_empty(),
      field("lines", &T::lines).defaulted().skip_if_empty(),
      field("backgroundFills", &T::background_fills).defaulted().skip_if_empty());
};

template <>
struct Describe<px::ThemePart> {
  using T = px::ThemePart;
  static constexpr auto shape = record<T>("ThemePart",
      field("partPath", &T::part_path),
      field("theme", &T::theme),
      field("formatScheme", &T::format_scheme).defaulted().skip_if(format_scheme_empty),
      field("backgroundPictures", &T::background_pictures).defaulted().skip_if_empty());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::ThemeFont)
VMQ_JSON_DEFINE(px::ThemeFontScheme)
VMQ_JSON_DEFINE(px::ThemeColorScheme)
VMQ_JSON_DEFINE(px::Theme)
VMQ_JSON_DEFINE(px::ThemeFormatScheme)
VMQ_JSON_DEFINE(px::ThemePart)

namespace vmq::pptx {

void write_theme_part(const ThemePart& theme, std::string& out) { json::append_json(out, theme); }

json::Result<std::vector<ThemePart>> read_theme_parts_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ThemePart>>(bytes);
}
json::Result<ThemeFontScheme> read_theme_font_scheme_json_bytes(std::string_view bytes) {
  return json::from_bytes<ThemeFontScheme>(bytes);
}
json::Result<ThemeFormatScheme> read_theme_format_scheme_json_bytes(std::string_view bytes) {
  return json::from_bytes<ThemeFormatScheme>(bytes);
}

}  // namespace vmq::pptx

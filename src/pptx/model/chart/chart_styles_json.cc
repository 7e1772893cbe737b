// The tagless fill bodies are records without fields, for which the
// description templates leave a helper unused.
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"

#include "json/describe.h"
#include "pptx/model/chart/chart_json.h"

namespace px = vmq::pptx;

namespace vmq::json {

template <>
struct Describe<px::ChartTextProperties> {
  using T = px::ChartTextProperties;
  // Each property can be left out, so {} is a valid style that sets nothing. A false is written:
  // "bold":false switches bold off at this level, while a missing key leaves the choice to the
  // other levels.
  static constexpr auto shape = record<T>("ChartTextProperties",
      field("font", &T::font).defaulted().skip_if_none(),
      field("sizePt", &T::size_pt).defaulted().skip_if_none(),
      field("bold", &T::bold).defaulted().skip_if_none(),
      field("italic", &T::italic).defaulted().skip_if_none(),
      field("color", &T::color).defaulted().skip_if_none(),
      field("spacingPt", &T::spacing_pt).defaulted().skip_if_none());
};

template <>
struct Describe<px::ChartLine> {
  using T = px::ChartLine;
  // none is the only required member and is written even when false, so a line with nothing set
  // becomes {"none":false}.
  static constexpr auto shape = record<T>("ChartLine",
      field("none", &T::none),
      field("color", &T::color).defaulted().skip_if_none(),
      field("widthEmu", &T::width_emu).defaulted().skip_if_none());
};

template <>
struct Describe<px::ChartMarker> {
  using T = px::ChartMarker;
  // Only color is defaulted: an array of symbol and size is enough, but one holding the symbol
  // alone is too short.
  static constexpr auto shape = record<T>("ChartMarker",
      field("symbol", &T::symbol).skip_if_none(),
      field("size", &T::size).skip_if_none(),
      field("color", &T::color).defaulted().skip_if_none());
};

// The fill's bodies are records without a tag of their own, so that an
// array body too long for its variant is refused ("0 elements in sequence").
template <>
struct Describe<px::ChartFillNone> {
  // Has no fields, so the tag added by ChartFill is all that is written: {"kind":"none"}.
  static constexpr auto shape = struct_variant<px::ChartFillNone>("ChartFill::None");
};
template <>
struct Describe<px::ChartFillSolid> {
  using T = px::ChartFillSolid;
  // The colour is required. With the tag from ChartFill, a solid fill reads
  // {"kind":"solid","color":"#FF0000"}.
  static constexpr auto shape = struct_variant<T>("ChartFill::Solid", field("color", &T::color));
};
template <>
struct Describe<px::ChartFillPattern> {
  using T = px::ChartFillPattern;
  // Either colour may be missing, so {"kind":"pattern"} is accepted and leaves both unset.
  static constexpr auto shape = struct_variant<T>("ChartFill::Pattern",
      field("foreground", &T::foreground).defaulted().skip_if_none(),
      field("background", &T::background).defaulted().skip_if_none());
};
template <>
struct Describe<px::ChartFillGradient> {
  using T = px::ChartFillGradient;
  // The list must be present but may be empty; no minimum number of colours is checked here.
  static constexpr auto shape = struct_variant<T>("ChartFill::Gradient", field("colors", &T::colors));
};
template <>
struct Describe<px::ChartFillUnsupported> {
  // Keeps only the fact that a fill was there; no detail of it survives a write and read.
  static constexpr auto shape = struct_variant<px::ChartFillUnsupported>("ChartFill::Unsupported");
};
template <>
struct Describe<px::ChartFill> {
  // The tags pair with the variant's alternatives by position. Reordering either list alone would
  // still compile where the bodies allow it, but would attach tags to the wrong fills, so change
  // both together.
  static constexpr auto shape =
      internally_tagged<px::ChartFill>("ChartFill", "kind", "none", "solid", "pattern", "gradient", "unsupported");
};

template <>
struct Describe<px::ChartLegend> {
  using T = px::ChartLegend;
  // overlay is written only when true and defaults to false on reading, so dropping it loses
  // nothing. visible has no default and is written either way.
  static constexpr auto shape = record<T>("ChartLegend",
      field("position", &T::position).skip_if_none(),
      field("visible", &T::visible),
      field("overlay", &T::overlay).defaulted().skip_if_false(),
      field("text", &T::text).defaulted().skip_if_none());
};

template <>
struct Describe<px::ChartManualLayout> {
  using T = px::ChartManualLayout;
  // All four coordinates are required, in the object form as in the array form. The check for
  // finite numbers sits with the plotLayout field of ChartSpace, not here.
  static constexpr auto shape = record<T>("ChartManualLayout",
      field("x", &T::x),
      field("y", &T::y),
      field("w", &T::w),
      field("h", &T::h));
};

}  // namespace vmq::json

// The fill bodies are defined alongside ChartFill because each is a described type of its own,
// declared as such in the header.
VMQ_JSON_DEFINE(px::ChartTextProperties)
VMQ_JSON_DEFINE(px::ChartLine)
VMQ_JSON_DEFINE(px::ChartMarker)
VMQ_JSON_DEFINE(px::ChartFillNone)
VMQ_JSON_DEFINE(px::ChartFillSolid)
VMQ_JSON_DEFINE(px::ChartFillPattern)
VMQ_JSON_DEFINE(px::ChartFillGradient)
VMQ_JSON_DEFINE(px::ChartFillUnsupported)
VMQ_JSON_DEFINE(px::ChartFill)
VMQ_JSON_DEFINE(px::ChartLegend)
VMQ_JSON_DEFINE(px::ChartManualLayout)

namespace vmq::pptx {

// Appends to out and keeps what is already there, so a caller can build a larger text around the
// object.
void write_chart_text_properties(const ChartTextProperties& text, std::string& out) { json::append_json(out, text); }
void write_chart_line(const ChartLine& line, std::string& out) { json::append_json(out, line); }

// The "kind" member selects which alternative the result holds.
json::Result<ChartFill> read_chart_fill_json_bytes(std::string_view bytes) {
  return json::from_bytes<ChartFill>(bytes);
}

}  // namespace vmq::pptx

#include "pptx/model/text/run_properties_json.h"

#include <array>

#include "drawingml/model/color_value_json.h"
#include "drawingml/model/shape_effects_json.h"
#include "json/describe.h"
#include "pptx/model/text/named_value_json.h"

namespace {

using vmq::pptx::TextCaps;

constexpr std::array<std::string_view, 3> kCapsNames = {"none", "small", "all"};

// Text: a name or {"name":null}. Buffered: an index 0..2 as well.
bool read_caps(vmq::json::FieldReader& reader, TextCaps& out) {
  static constexpr vmq::pptx::detail::NamedValueRules kRules{kCapsNames.data(), kCapsNames.size(), true, false};
  size_t index = 0;
  if (!vmq::pptx::detail::read_named_value(reader, kRules, index)) return false;
  out = static_cast<TextCaps>(index);
  return true;
}

bool write_caps(vmq::json::Writer& writer, const TextCaps& caps) {
  size_t index = static_cast<size_t>(caps);
  return index < kCapsNames.size() ? writer.string(kCapsNames[index]) : writer.null();
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<pptx::TextCaps> {
  static constexpr auto shape = custom<pptx::TextCaps>(read_caps, write_caps);
};

template <>
struct Describe<pptx::RunProperties> {
  using T = pptx::RunProperties;
  // "effects" alone carries a default, so the array form may stop at 11.
  static constexpr auto shape = record<T>("RunProperties",
      field("fontSizePt", &T::font_size_pt),
      field("spacingPt", &T::spacing_pt).skip_if_none(),
      field("baselinePct", &T::baseline_pct).skip_if_none(),
      field("bold", &T::bold),
      field("italic", &T::italic),
      field("underline", &T::underline),
      field("caps", &T::caps).skip_if_none(),
      field("fontFamily", &T::font_family),
      field("color", &T::color),
      field("language", &T::language),
      field("hyperlinkRelationshipId", &T::hyperlink_relationship_id),
      field("effects", &T::effects).defaulted().skip_if_none());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::pptx::TextCaps)
VMQ_JSON_DEFINE(vmq::pptx::RunProperties)

namespace vmq::pptx {

std::optional<TextCaps> match_text_caps(std::string_view name) {
  for (size_t i = 0; i < kCapsNames.size(); ++i) {
    if (kCapsNames[i] == name) return static_cast<TextCaps>(i);
  }
  return std::nullopt;
}

void write_run_properties_json(const RunProperties& properties, std::string& out) {
  json::append_json(out, properties);
}

bool write_run_properties_field_budgeted(json::Writer& writer, std::string_view key,
                                         const Boxed<RunProperties>& properties) {
  return writer.key(key) && json::Codec<Boxed<RunProperties>>::write(writer, properties) && writer.ok();
}

bool write_caps_field_budgeted(json::Writer& writer, std::string_view key, TextCaps caps) {
  return writer.key(key) && write_caps(writer, caps) && writer.ok();
}

}  // namespace vmq::pptx

#include "pptx/model/views/text_style_json.h"

#include <array>

#include "json/describe.h"
#include "pptx/model/text/named_value_json.h"
#include "pptx/model/text/run_properties_json.h"

namespace vmq::pptx {

namespace {
constexpr std::array<std::string_view, 3> kCapsNames = {"none", "small", "all"};
}  // namespace

bool read_request_caps(json::FieldReader& reader, std::optional<TextCaps>& out) {
  // Unlike the model's caps, a number is no name here.
  static constexpr detail::NamedValueRules kRules{kCapsNames.data(), kCapsNames.size(), false, true};
  json::Value value;
  if (!reader.buffer(value)) return false;
  if (value.is_null()) {
    out.reset();
    return true;
  }
  size_t index = 0;
  if (!detail::read_named_value(reader, value, kRules, index)) return false;
  out = static_cast<TextCaps>(index);
  return true;
}

bool write_request_caps(json::Writer& writer, const std::optional<TextCaps>& caps) {
  size_t index = caps ? static_cast<size_t>(*caps) : kCapsNames.size();
  return index < kCapsNames.size() ? writer.plain_string(kCapsNames[index]) : writer.null();
}

}  // namespace vmq::pptx

template <>
struct vmq::json::Describe<vmq::pptx::TextStyle> {
  using T = vmq::pptx::TextStyle;
  static constexpr auto shape = record<T>("TextStyle",
      field("bold", &T::bold),
      field("italic", &T::italic),
      field("fontSizePt", &T::font_size_pt),
      field("color", &T::color),
      field("fontFamily", &T::font_family),
      field("underline", &T::underline),
      field("spacingPt", &T::spacing_pt).defaulted().skip_if_none(),
      field("baselinePct", &T::baseline_pct).defaulted().skip_if_none(),
      field("caps", &T::caps).defaulted().skip_if_none().read_with(vmq::pptx::read_request_caps)
          .write_with(vmq::pptx::write_request_caps));
};
VMQ_JSON_DEFINE(vmq::pptx::TextStyle)

namespace vmq::pptx {

void write_text_style_json(const TextStyle& style, std::string& out) { json::append_json(out, style); }

json::Result<TextStyle> read_text_style(const json::Value& value) { return json::from_value<TextStyle>(value); }

}  // namespace vmq::pptx

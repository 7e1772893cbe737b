#include "pptx/model/text/paragraph_properties_json.h"

#include "json/describe.h"
#include "pptx/model/text/bullet_json.h"
#include "pptx/model/text/bullet_style_json.h"
#include "pptx/model/text/run_properties_json.h"

template <>
struct vmq::json::Describe<vmq::pptx::ParagraphProperties> {
  using T = vmq::pptx::ParagraphProperties;
  static constexpr auto shape = record<T>("ParagraphProperties",
      field("alignment", &T::alignment),
      field("level", &T::level),
      field("marginLeft", &T::margin_left),
      field("marginRight", &T::margin_right).skip_if_none(),
      field("indent", &T::indent),
      field("bullet", &T::bullet),
      field("lineSpacing", &T::line_spacing).skip_if_none(),
      field("spaceBefore", &T::space_before).skip_if_none(),
      field("spaceAfter", &T::space_after).skip_if_none(),
      field("bulletFont", &T::bullet_font).skip_if_none(),
      field("bulletColor", &T::bullet_color).skip_if_none(),
      field("bulletSize", &T::bullet_size).skip_if_none(),
      field("defaultTabSize", &T::default_tab_size).skip_if_none(),
      field("tabStops", &T::tab_stops).skip_if_none(),
      field("rtl", &T::rtl).skip_if_none(),
      field("defaultRun", &T::default_run));
};
VMQ_JSON_DEFINE(vmq::pptx::ParagraphProperties)

namespace vmq::pptx {

json::Result<ParagraphProperties> read_paragraph_properties_json_bytes(std::string_view bytes) {
  return json::from_bytes<ParagraphProperties>(bytes);
}

void write_paragraph_properties(const ParagraphProperties& properties, std::string& out) {
  json::append_json(out, properties);
}

bool write_paragraph_properties_budgeted(json::Writer& writer, const ParagraphProperties& properties) {
  return json::Codec<ParagraphProperties>::write(writer, properties) && writer.ok();
}

bool write_tab_stops_budgeted(json::Writer& writer, const std::vector<int64_t>& tab_stops) {
  return writer.key("tabStops") && json::Codec<std::vector<int64_t>>::write(writer, tab_stops) && writer.ok();
}

}  // namespace vmq::pptx

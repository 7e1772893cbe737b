#include "pptx/model/text/text_paragraph_json.h"

#include "json/describe.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/text/run_properties_json.h"

namespace vmq::json {

template <>
struct Describe<pptx::TextRun> {
  using T = pptx::TextRun;
  static constexpr auto shape = record<T>("TextRun",
      field("text", &T::text),
      field("properties", &T::properties),
      field("fieldId", &T::field_id),
      field("fieldType", &T::field_type),
      field("lineBreak", &T::line_break));
};

template <>
struct Describe<pptx::TextParagraph> {
  using T = pptx::TextParagraph;
  static constexpr auto shape = record<T>("TextParagraph",
      field("properties", &T::properties),
      field("runs", &T::runs),
      field("endProperties", &T::end_properties));
};

template <>
struct Describe<pptx::TextStyleSet> {
  using T = pptx::TextStyleSet;
  static constexpr auto shape = record<T>("TextStyleSet",
      field("title", &T::title),
      field("body", &T::body),
      field("other", &T::other));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::pptx::TextRun)
VMQ_JSON_DEFINE(vmq::pptx::TextParagraph)
VMQ_JSON_DEFINE(vmq::pptx::TextStyleSet)

namespace vmq::pptx {

json::Result<TextStyleSet> read_text_style_set_json_bytes(std::string_view bytes) {
  return json::from_bytes<TextStyleSet>(bytes);
}

void write_text_paragraph(const TextParagraph& paragraph, std::string& out) { json::append_json(out, paragraph); }

void write_text_run(const TextRun& run, std::string& out) { json::append_json(out, run); }

bool write_text_paragraph_budgeted(json::Writer& writer, const TextParagraph& paragraph) {
  return json::Codec<TextParagraph>::write(writer, paragraph) && writer.ok();
}

bool write_text_run_budgeted(json::Writer& writer, const TextRun& run) {
  return json::Codec<TextRun>::write(writer, run) && writer.ok();
}

}  // namespace vmq::pptx

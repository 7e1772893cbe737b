#include "pptx/model/package/presentation_json.h"

#include <utility>

#include "json/describe.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace px = vmq::pptx;

namespace {

bool is_one(const int32_t& number) { return number == 1; }

// The chart is gathered whole and kept as its compact text, so a chart
// part written by a newer peer reads and writes back unchanged.
bool read_chart_text(vmq::json::FieldReader& reader, std::string& chart_json) {
  vmq::json::Value chart;
  if (!reader.buffer(chart)) return false;
  if (!chart.is_object()) {
    return reader.fail("invalid type: " + chart.unexpected() + ", expected struct ChartSpace");
  }
  chart_json = vmq::json::to_json(chart);
  return true;
}

// The text goes into the package text as it stands, so it is checked first:
// a chart text that is not one JSON object (a part built without a chart,
// or a damaged one) is written as {} rather than leave an unreadable
// package text behind. What is written is always the compact form.
bool write_chart_text(vmq::json::Writer& writer, const std::string& chart_json) {
  auto chart = vmq::json::from_bytes<vmq::json::Value>(chart_json);
  if (!chart.ok() || !chart->is_object()) return writer.raw_value("{}");
  return vmq::json::Codec<vmq::json::Value>::write(writer, *chart);
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<px::SlideReference> {
  using T = px::SlideReference;
  static constexpr auto shape = record<T>("SlideReference",
      field("id", &T::id),
      field("relationshipId", &T::relationship_id),
      field("partPath", &T::part_path));
};

template <>
struct Describe<px::Presentation> {
  using T = px::Presentation;
  static constexpr auto shape = record<T>("Presentation",
      field("partPath", &T::part_path),
      field("widthEmu", &T::width_emu),
      field("heightEmu", &T::height_emu),
      field("firstSlideNum", &T::first_slide_num).defaulted().skip_if(is_one),
      field("slides", &T::slides),
      field("masterPartPaths", &T::master_part_paths),
      field("defaultTextStyle", &T::default_text_style).defaulted().skip_if_empty(),
      field("defaultTextParagraph", &T::default_text_paragraph).defaulted().skip_if_none());
};

template <>
struct Describe<px::DiagramDrawing> {
  using T = px::DiagramDrawing;
  static constexpr auto shape = record<T>("DiagramDrawing",
      field("partPath", &T::part_path),
      field("shapes", &T::shapes));
};

template <>
struct Describe<px::ChartPart> {
  using T = px::ChartPart;
  static constexpr auto shape = record<T>("ChartPart",
      field("partPath", &T::part_path),
      field("themePartPath", &T::theme_part_path),
      field("chart", &T::chart_json).read_with(read_chart_text).write_with(write_chart_text));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::SlideReference)
VMQ_JSON_DEFINE(px::Presentation)
VMQ_JSON_DEFINE(px::DiagramDrawing)
VMQ_JSON_DEFINE(px::ChartPart)

namespace vmq::pptx {

void write_presentation(const Presentation& presentation, std::string& out) { json::append_json(out, presentation); }
void write_slide_reference(const SlideReference& reference, std::string& out) { json::append_json(out, reference); }
void write_diagram_drawing(const DiagramDrawing& drawing, std::string& out) { json::append_json(out, drawing); }
void write_chart_part(const ChartPart& chart, std::string& out) { json::append_json(out, chart); }

json::Result<Presentation> read_presentation_json_bytes(std::string_view bytes) {
  return json::from_bytes<Presentation>(bytes);
}
json::Result<SlideReference> read_slide_reference_json_bytes(std::string_view bytes) {
  return json::from_bytes<SlideReference>(bytes);
}
json::Result<std::vector<DiagramDrawing>> read_diagram_drawings_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<DiagramDrawing>>(bytes);
}
json::Result<std::vector<ChartPart>> read_chart_parts_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<ChartPart>>(bytes);
}

}  // namespace vmq::pptx

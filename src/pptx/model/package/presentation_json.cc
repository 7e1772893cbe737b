#include "pptx/model/package/presentation_json.h"

#include <utility>

#include "json/describe.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace px = vmq::pptx;

namespace {

bool is_one(const int32_t& number) { return number == 1; }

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

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::SlideReference)
VMQ_JSON_DEFINE(px::Presentation)
VMQ_JSON_DEFINE(px::DiagramDrawing)

namespace vmq::pptx {

void write_presentation(const Presentation& presentation, std::string& out) { json::append_json(out, presentation); }
void write_slide_reference(const SlideReference& reference, std::string& out) { json::append_json(out, reference); }
void write_diagram_drawing(const DiagramDrawing& drawing, std::string& out) { json::append_json(out, drawing); }

json::Result<Presentation> read_presentation_json_bytes(std::string_view bytes) {
  return json::from_bytes<Presentation>(bytes);
}
json::Result<SlideReference> read_slide_reference_json_bytes(std::string_view bytes) {
  return json::from_bytes<SlideReference>(bytes);
}
json::Result<std::vector<DiagramDrawing>> read_diagram_drawings_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<DiagramDrawing>>(bytes);
}

}  // namespace vmq::pptx

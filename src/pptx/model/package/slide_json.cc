#include "pptx/model/package/slide_json.h"

#include "json/describe.h"
#include "pptx/model/package/slide_background_fields.h"
#include "pptx/model/text/text_paragraph_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace px = vmq::pptx;
namespace bg = vmq::pptx::background_fields;

namespace vmq::json {

template <>
struct Describe<px::Slide> {
  using T = px::Slide;
  static constexpr auto shape = record<T>("Slide",
      field("partPath", &T::part_path),
      field("name", &T::name),
      field("layoutPartPath", &T::layout_part_path),
      field("showMasterShapes", &T::show_master_shapes),
      bg::fill(&T::background),
      bg::picture(&T::background),
      bg::reference(&T::background),
      field("shapes", &T::shapes),
      field("colorMapOverride", &T::color_map_override).defaulted().skip_if_none(),
      field("notes", &T::notes).defaulted().skip_if_empty(),
      field("hidden", &T::hidden).defaulted().skip_if_none());
};

template <>
struct Describe<px::SlideLayout> {
  using T = px::SlideLayout;
  static constexpr auto shape = record<T>("SlideLayout",
      field("partPath", &T::part_path),
      field("name", &T::name),
      field("layoutType", &T::layout_type),
      field("masterPartPath", &T::master_part_path),
      field("showMasterShapes", &T::show_master_shapes),
      bg::fill(&T::background),
      bg::picture(&T::background),
      bg::reference(&T::background),
      field("shapes", &T::shapes),
      field("colorMapOverride", &T::color_map_override).defaulted().skip_if_none());
};

template <>
struct Describe<px::SlideMaster> {
  using T = px::SlideMaster;
  static constexpr auto shape = record<T>("SlideMaster",
      field("partPath", &T::part_path),
      field("name", &T::name),
      field("themePartPath", &T::theme_part_path),
      field("layoutPartPaths", &T::layout_part_paths),
      bg::fill(&T::background),
      bg::picture(&T::background),
      bg::reference(&T::background),
      field("shapes", &T::shapes),
      field("textStyles", &T::text_styles),
      field("colorMap", &T::color_map).defaulted().skip_if_empty());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::Slide)
VMQ_JSON_DEFINE(px::SlideLayout)
VMQ_JSON_DEFINE(px::SlideMaster)

namespace vmq::pptx {

void write_slide(const Slide& slide, std::string& out) { json::append_json(out, slide); }
void write_slide_layout(const SlideLayout& layout, std::string& out) { json::append_json(out, layout); }
void write_slide_master(const SlideMaster& master, std::string& out) { json::append_json(out, master); }

json::Result<std::vector<Slide>> read_slides_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<Slide>>(bytes);
}
json::Result<std::vector<SlideLayout>> read_slide_layouts_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<SlideLayout>>(bytes);
}
json::Result<std::vector<SlideMaster>> read_slide_masters_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<SlideMaster>>(bytes);
}

}  // namespace vmq::pptx

#include "pptx/model/package/pptx_package_json.h"

#include "drawingml/model/table_style_json.h"
#include "json/describe.h"
#include "pptx/model/chart/chart_part_json.h"
#include "pptx/model/package/package_parts_json.h"
#include "pptx/model/package/presentation_json.h"
#include "pptx/model/package/slide_json.h"
#include "pptx/model/package/theme_json.h"

namespace px = vmq::pptx;

namespace {

bool no_table_styles(const vmq::drawingml::TableStyleList& styles) { return styles.empty(); }

bool without_connectors(const px::ShapeElementCounts& counts) {
  return counts == px::ShapeElementCounts::WithoutConnectors;
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<px::ShapeElementCounts> {
  static constexpr auto shape = named<px::ShapeElementCounts>("withConnectors", "withoutConnectors");
};

template <>
struct Describe<px::PptxPackage> {
  using T = px::PptxPackage;
  static constexpr auto shape = record<T>("PptxPackage",
      field("presentation", &T::presentation),
      field("slides", &T::slides),
      field("layouts", &T::layouts),
      field("masters", &T::masters),
      field("themes", &T::themes),
      field("charts", &T::charts).defaulted(),
      field("diagramDrawings", &T::diagram_drawings).defaulted().skip_if_empty(),
      field("media", &T::media),
      field("tableStyles", &T::table_styles).defaulted().skip_if(no_table_styles),
      field("commentAuthors", &T::comment_authors).defaulted().skip_if_empty(),
      field("comments", &T::comments).defaulted().skip_if_empty(),
      field("commentFlavor", &T::comment_flavor).defaulted().skip_if_none(),
      field("relationships", &T::relationships),
      field("shapeElements", &T::shape_elements).defaulted().skip_if(without_connectors));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::ShapeElementCounts)
VMQ_JSON_DEFINE(px::PptxPackage)

namespace vmq::pptx {

json::Result<PptxPackage> package_from_json(std::string_view bytes) { return json::from_bytes<PptxPackage>(bytes); }

json::Result<PptxPackage> package_from_json(std::span<const uint8_t> bytes) {
  return package_from_json(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The media, most of a package's text, are encoded straight into `out`
// (the package outlives the writer, as the deferring writer needs).
void write_pptx_package(const PptxPackage& package, std::string& out) {
  json::Writer writer(out, json::Writer::Deferred{});
  json::Codec<PptxPackage>::write(writer, package);
  writer.finish();
}

namespace {

// The package text's length as a writer of the given counting mode finds it.
template <typename Mode>
uint64_t counted_package_text(const PptxPackage& package) {
  uint64_t count = 0;
  json::Writer writer(count, Mode{});
  json::Codec<PptxPackage>::write(writer, package);
  writer.finish();
  return count;
}

}  // namespace

uint64_t pptx_package_text_size(const PptxPackage& package) {
  return counted_package_text<json::Writer::Counted>(package);
}

uint64_t pptx_package_text_bound(const PptxPackage& package) {
  return counted_package_text<json::Writer::Bounded>(package);
}

std::string package_to_json(const PptxPackage& package) {
  std::string out;
  write_pptx_package(package, out);
  return out;
}

}  // namespace vmq::pptx

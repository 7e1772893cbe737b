#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/shape/shape_header_reader.h"
#include "pptx/read/shape/shape_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

std::string_view after_last_slash(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view strip_leading_repeats(std::string_view text, std::string_view prefix) {
  while (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
  return text;
}

// The first "r:<name>" attribute, else the first with that local name, else "".
std::string relationship_attribute(const XmlElement& element, std::string_view local) {
  const XmlString* value = attribute_named(element, std::string("r:") + std::string(local));
  if (!value) value = get_attribute_local(element, local);
  return value ? value->str() : std::string();
}

GraphicFrameData read_ole_object(const XmlElement& graphic_data, PartContext context,
                                 std::optional<opc::PackageError>& error) {
  UnknownGraphic unknown;
  unknown.uri = std::string(kOleObjectUri);
  const XmlElement* container = &graphic_data;
  if (const XmlElement* alternate = child_named(graphic_data, "AlternateContent")) {
    if (const XmlElement* fallback = child_named(*alternate, "Fallback")) container = fallback;
  }
  const XmlElement* ole = child_named(*container, "oleObj");
  const XmlElement* pic = ole ? child_named(*ole, "pic") : nullptr;
  if (pic) {
    auto picture = read_pic(*pic, context);
    if (auto* failed = std::get_if<opc::PackageError>(&picture)) {
      error = std::move(*failed);
      return unknown;
    }
    unknown.picture = std::get<Picture>(std::move(std::get<ShapeNode>(picture)));
  }
  return unknown;
}

}  // namespace

std::optional<std::string> resolve_diagram_drawing_path(const Relationships& relationships, std::string_view data_id) {
  auto data_target = resolved_target_of(relationships, data_id);
  if (!data_target) return std::nullopt;
  std::string_view data_name = strip_leading_repeats(after_last_slash(*data_target), "data");
  constexpr std::string_view kDrawingType = "/diagramDrawing";
  for (const Relationship& relationship : relationships) {
    const std::string& type = relationship.relationship_type;
    if (type.size() < kDrawingType.size() || type.compare(type.size() - kDrawingType.size(), kDrawingType.size(), kDrawingType) != 0)
      continue;
    if (!relationship.resolved_target) continue;
    if (strip_leading_repeats(after_last_slash(*relationship.resolved_target), "drawing") == data_name)
      return relationship.resolved_target;
  }
  return std::nullopt;
}

std::optional<opc::PackageError> read_graphic_frame_into(const XmlElement& frame, PartContext context,
                                                         GraphicFrame& out) {
  if (auto error = count_shape(context.budget, context.part_path)) return error;
  out.data = UnknownGraphic{};
  const XmlElement* graphic = child_named(frame, "graphic");
  const XmlElement* graphic_data = graphic ? child_named(*graphic, "graphicData") : nullptr;
  if (graphic_data) {
    std::vector<const XmlElement*> charts;
    std::vector<const XmlElement*> diagrams;
    if (const XmlElement* tbl = child_named(*graphic_data, "tbl")) {
      auto table = read_table(*tbl, context);
      if (auto* error = std::get_if<opc::PackageError>(&table)) return std::move(*error);
      out.data = std::move(std::get<Table>(table));
    } else if (!(charts = find_descendants(*graphic_data, "chart")).empty()) {
      ChartReference chart;
      chart.relationship_id = relationship_attribute(*charts.front(), "id");
      chart.part_path = resolved_target_of(context.relationships, chart.relationship_id);
      out.data = std::move(chart);
    } else if (!(diagrams = find_descendants(*graphic_data, "relIds")).empty()) {
      DiagramReference diagram;
      diagram.relationship_ids = collect_relationship_attribute_values(*diagrams.front());
      diagram.drawing_part_path =
          resolve_diagram_drawing_path(context.relationships, relationship_attribute(*diagrams.front(), "dm"));
      out.data = std::move(diagram);
    } else if (const XmlString* uri = attribute_named(*graphic_data, "uri")) {
      if (*uri == kOleObjectUri) {
        std::optional<opc::PackageError> error;
        out.data = read_ole_object(*graphic_data, context, error);
        if (error) return std::move(*error);
      } else {
        out.data = UnknownGraphic{uri->str(), std::nullopt};
      }
    }
  }
  out.header = read_shape_header(child_named(frame, "nvGraphicFramePr"), child_named(frame, "xfrm"));
  return std::nullopt;
}

opc::PackageResult<ShapeNode> read_graphic_frame(const XmlElement& frame, PartContext context) {
  ShapeNode node(std::in_place_type<GraphicFrame>);
  if (auto error = read_graphic_frame_into(frame, context, std::get<GraphicFrame>(node))) return std::move(*error);
  return node;
}

}  // namespace vmq::pptx::read

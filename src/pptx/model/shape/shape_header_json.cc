#include "pptx/model/shape/shape_header_json.h"

#include "json/describe.h"

namespace px = vmq::pptx;

namespace vmq::json {

template <>
struct Describe<px::ShapeTransform> {
  using T = px::ShapeTransform;
  static constexpr auto shape = record<T>("ShapeTransform",
      field("x", &T::x),
      field("y", &T::y),
      field("width", &T::width),
      field("height", &T::height),
      field("rotationDeg", &T::rotation_deg),
      field("flipH", &T::flip_h),
      field("flipV", &T::flip_v),
      field("childX", &T::child_x),
      field("childY", &T::child_y),
      field("childWidth", &T::child_width),
      field("childHeight", &T::child_height));
};

template <>
struct Describe<px::Placeholder> {
  using T = px::Placeholder;
  static constexpr auto shape = record<T>("Placeholder",
      field("placeholderType", &T::placeholder_type),
      field("index", &T::index),
      field("orientation", &T::orientation),
      field("size", &T::size));
};

template <>
struct Describe<px::ShapeHeader> {
  using T = px::ShapeHeader;
  static constexpr auto shape = record<T>("ShapeHeader",
      field("id", &T::id),
      field("name", &T::name),
      field("description", &T::description),
      field("hidden", &T::hidden),
      field("placeholder", &T::placeholder),
      field("transform", &T::transform));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::ShapeTransform)
VMQ_JSON_DEFINE(px::Placeholder)
VMQ_JSON_DEFINE(px::ShapeHeader)

namespace vmq::pptx {

void write_placeholder(const Placeholder& placeholder, std::string& out) { json::append_json(out, placeholder); }

json::Result<Placeholder> read_placeholder_json(std::string_view text) { return json::from_text<Placeholder>(text); }

}  // namespace vmq::pptx

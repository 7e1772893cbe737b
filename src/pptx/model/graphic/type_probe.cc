#include "pptx/model/graphic/type_probe.h"

#include "json/describe.h"

namespace px = vmq::pptx;
VMQ_JSON_DECLARE(px::GraphicFrameTag)

namespace vmq::json {
template <>
struct Describe<px::GraphicFrameTag> {
  using T = px::GraphicFrameTag;
  static constexpr auto shape = record<T>("Tag", field("type", &T::type));
};
}  // namespace vmq::json

VMQ_JSON_DEFINE(px::GraphicFrameTag)

namespace vmq::pptx {

json::Result<GraphicFrameTag> probe_graphic_frame_type(std::string_view text) {
  return json::from_text<GraphicFrameTag>(text);
}

}  // namespace vmq::pptx

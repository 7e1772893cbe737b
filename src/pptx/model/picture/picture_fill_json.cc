#include "pptx/model/picture/picture_fill_json.h"

#include "json/describe.h"

namespace px = vmq::pptx;

namespace vmq::json {

template <>
struct Describe<px::PictureCrop> {
  using T = px::PictureCrop;
  static constexpr auto shape = record<T>("PictureCrop",
      field("left", &T::left), field("top", &T::top), field("right", &T::right), field("bottom", &T::bottom));
};

template <>
struct Describe<px::PictureTile> {
  using T = px::PictureTile;
  static constexpr auto shape = record<T>("PictureTile", field("scaleX", &T::scale_x), field("scaleY", &T::scale_y));
};

template <>
struct Describe<px::PictureFill> {
  using T = px::PictureFill;
  static constexpr auto shape = record<T>("PictureFill",
      field("relationshipId", &T::relationship_id).defaulted().skip_if_none(),
      field("mediaPartPath", &T::media_part_path).defaulted().skip_if_none(),
      field("crop", &T::crop).defaulted().skip_if(+[](const px::PictureCrop& c) { return c.is_zero(); }),
      field("fillRect", &T::fill_rect).defaulted().skip_if(+[](const px::PictureCrop& c) { return c.is_zero(); }),
      field("tile", &T::tile).defaulted().skip_if_none());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::PictureCrop)
VMQ_JSON_DEFINE(px::PictureTile)
VMQ_JSON_DEFINE(px::PictureFill)

namespace vmq::pptx {

void write_picture_fill(const PictureFill& fill, std::string& out) { json::append_json(out, fill); }

}  // namespace vmq::pptx

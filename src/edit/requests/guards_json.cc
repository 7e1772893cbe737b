// Guards: strict records of one required field each.
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::json {

template <>
struct Describe<edit::TextGuard> {
  static constexpr auto shape = record<edit::TextGuard>("TextGuard", field("text", &edit::TextGuard::text)).strict();
};

template <>
struct Describe<edit::RectGuard> {
  static constexpr auto shape = record<edit::RectGuard>("RectGuard", field("rect", &edit::RectGuard::rect)).strict();
};

// null expects no fill (or outline) of the shape's own; the key must stand.
template <>
struct Describe<edit::FillGuard> {
  static constexpr auto shape =
      record<edit::FillGuard>("FillGuard", field("fill", &edit::FillGuard::fill).required()).strict();
};

template <>
struct Describe<edit::OutlineGuard> {
  static constexpr auto shape =
      record<edit::OutlineGuard>("OutlineGuard", field("outline", &edit::OutlineGuard::outline).required()).strict();
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::edit::TextGuard)
VMQ_JSON_DEFINE(vmq::edit::RectGuard)
VMQ_JSON_DEFINE(vmq::edit::FillGuard)
VMQ_JSON_DEFINE(vmq::edit::OutlineGuard)

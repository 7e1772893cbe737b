// The value records requests carry: lenient, unknown keys skipped.
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::json {

template <>
struct Describe<edit::TextStylePatch> {
  using T = edit::TextStylePatch;
  // The last two may be left off the array form, and are written only when set.
  static constexpr auto shape = record<T>("TextStylePatch",
      field("bold", &T::bold),
      field("italic", &T::italic),
      field("fontSizePt", &T::font_size_pt),
      field("color", &T::color),
      field("fontFamily", &T::font_family),
      field("underline", &T::underline),
      field("spacingPt", &T::spacing_pt).defaulted().skip_if_none(),
      field("baselinePct", &T::baseline_pct).defaulted().skip_if_none());
};

template <>
struct Describe<edit::ShapeRect> {
  using T = edit::ShapeRect;
  static constexpr auto shape = record<T>("ShapeRect",
      field("x", &T::x), field("y", &T::y), field("width", &T::width), field("height", &T::height));
};

template <>
struct Describe<edit::ShapeStroke> {
  using T = edit::ShapeStroke;
  static constexpr auto shape = record<T>("ShapeStroke", field("color", &T::color), field("widthPt", &T::widthPt));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::edit::TextStylePatch)
VMQ_JSON_DEFINE(vmq::edit::ShapeRect)
VMQ_JSON_DEFINE(vmq::edit::ShapeStroke)

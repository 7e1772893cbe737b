#include "drawingml/model/line_end_json.h"

#include "json/describe.h"

template <>
struct vmq::json::Describe<vmq::drawingml::LineEnd> {
  using T = vmq::drawingml::LineEnd;
  static constexpr auto shape = record<T>("LineEnd",
      field("type", &T::type),
      field("width", &T::width),
      field("length", &T::length));
};
VMQ_JSON_DEFINE(vmq::drawingml::LineEnd)

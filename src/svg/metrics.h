// Leaf checks of the audit on single values and single elements: stroke
// widths, dash arrays, and the outline work of path data and basic shapes.
// Each measures or refuses with TooComplex; none changes the document.
#pragma once

#include <cstdint>
#include <string_view>

#include "svg/document.h"
#include "svg/rejection.h"

namespace vmq::svg {

struct ShapeMetrics {
  double segments = 0;
  double subpaths = 0;
  double curves = 0;
  double outline_length = 0;
  double extent = 0;
  double arc_pieces = 0;
};

template <class T>
struct Measured {
  SvgRejection code = kAccepted;
  T value{};
};

double arc_pieces(double radius, double factor);

Measured<double> parse_stroke_width(std::string_view value);
Measured<uint64_t> check_dash_array(std::string_view value);
Measured<ShapeMetrics> measure_path_data(std::string_view value);
Measured<ShapeMetrics> measure_basic_shape(const SvgNode& element);
uint64_t path_text_bytes(const SvgNode& element);

// Attributes read for geometry: no namespace, or the SVG namespace.
inline bool is_plain_or_svg(const SvgAttribute& a) { return a.ns.empty() || a.ns == kSvgNamespace; }

}  // namespace vmq::svg

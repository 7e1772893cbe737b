// Small readers of single numeric attributes and of item sequences that
// succeed as a whole or not at all: slide sizes, custom-path points and the
// colours of a chart gradient.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/read/attr/attribute_readers.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// An integer attribute in 1..10^15; none otherwise (or when absent).
std::optional<int64_t> read_positive_int_attribute(const XmlElement* element, std::string_view name);
// A finite decimal number attribute, exact name, no trimming.
std::optional<double> read_finite_float_attribute(const XmlAttributes& attributes, std::string_view name);

struct PathPoint {
  double x = 0;
  double y = 0;
};

// Up to four points, held in place: a custom path reads one set per command.
class PathPoints {
 public:
  static constexpr size_t kCapacity = 4;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const PathPoint& operator[](size_t i) const { return points_[i]; }
  void push_back(PathPoint point) { points_[size_++] = point; }

 private:
  std::array<PathPoint, kCapacity> points_{};
  size_t size_ = 0;
};

// The point of one "pt" element in unit coordinates (its name is not
// looked at): finite "x" and "y" whose quotients by the extent are finite.
// False on any flaw. Inline: custom paths read it for every command.
bool read_path_point(const XmlElement& pt, double width, double height, PathPoint& point);

// The points of one path command in unit coordinates: at most four child
// elements are looked at, each must be a "pt" read by read_path_point.
// None on any flaw.
std::optional<PathPoints> collect_path_points(const XmlElement& command, double width, double height);

// The first child of `children` that reads as a colour, as "#RRGGBB", or
// "#RRGGBBAA" when its alpha is finite and below 1.
std::optional<std::string> chart_color_hex(const XmlNodes& children,
                                           const drawingml::ThemeColorsView* theme);
// The colours of the "gs" children of a stop list, at most `max_stops`;
// none when one stop has no colour.
std::optional<std::vector<std::string>> read_gradient_stop_colors(const XmlElement* stop_list,
                                                                  const drawingml::ThemeColorsView* theme,
                                                                  size_t max_stops = 10);

inline bool read_path_point(const XmlElement& pt, double width, double height, PathPoint& point) {
  // Attribute names are unique, so one pass finds both.
  const XmlString* x = nullptr;
  const XmlString* y = nullptr;
  for (const XmlAttribute& attribute : pt.attributes) {
    if (attribute.name.size() != 1) continue;
    if (attribute.name[0] == 'x') x = &attribute.value;
    if (attribute.name[0] == 'y') y = &attribute.value;
  }
  if (!x || !y) return false;
  double x_value;
  double y_value;
  if (!parse_finite_number_inline(*x, x_value) || !parse_finite_number_inline(*y, y_value)) return false;
  point.x = x_value / width;
  point.y = y_value / height;
  return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace vmq::pptx::read

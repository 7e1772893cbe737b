// Paint: how an area of the display list is coloured, either one colour or
// a gradient of colour stops. Colours are colour texts ("#RRGGBB", or
// "#RRGGBBAA" when the alpha byte is below FF), kept as the builder wrote
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vmq::display {

struct SolidPaint {
  std::string color;

  bool operator==(const SolidPaint&) const = default;
};

enum class GradientType : unsigned char { linear, radial, rectangular, path };

std::string_view gradient_type_name(GradientType type);

struct PaintStop {
  float position = 0;  // 0 at the gradient's start, 1 at its end
  std::string color;

  bool operator==(const PaintStop&) const = default;
};

struct GradientPaint {
  GradientType gradientType = GradientType::linear;
  std::optional<float> angleDeg;
  std::vector<PaintStop> stops;  // ascending by position

  bool operator==(const GradientPaint&) const = default;
};

struct Paint : std::variant<SolidPaint, GradientPaint> {
  using variant::variant;

  const SolidPaint* solid() const { return std::get_if<SolidPaint>(this); }
  const GradientPaint* gradient() const { return std::get_if<GradientPaint>(this); }
  SolidPaint* solid() { return std::get_if<SolidPaint>(this); }
  GradientPaint* gradient() { return std::get_if<GradientPaint>(this); }
};

}  // namespace vmq::display

// Stars of 4 to 32 points, named "star" + point count.
#include <array>
#include <cmath>
#include <vector>

#include "drawingml/geometry/single/builders.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {
namespace {

constexpr std::array<StarGeometry, 10> kStars{{
    {4, 0.125, 1.0, 1.0},
    {5, 0.19098, 1.05146, 1.10557},
    {6, 0.28868, 1.1547, 1.0},
    {7, 0.34601, 1.02572, 1.0521},
    {8, 0.375, 1.0, 1.0},
    {10, 0.42533, 1.05146, 1.0},
    {12, 0.375, 1.0, 1.0},
    {16, 0.375, 1.0, 1.0},
    {24, 0.375, 1.0, 1.0},
    {32, 0.375, 1.0, 1.0},
}};

// Unsigned decimal with one optional leading "+"; leading zeros allowed.
std::optional<unsigned> parse_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (0xFFFFFFFFu - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<StarGeometry> parse_star_name(std::string_view name) {
  constexpr std::string_view kPrefix = "star";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  std::optional<unsigned> count = parse_count(name.substr(kPrefix.size()));
  if (!count) return std::nullopt;
  for (const StarGeometry& star : kStars) {
    if (star.points == *count) return star;
  }
  return std::nullopt;
}

PathCommands star_path(const StarGeometry& star, const PresetAdjusts& adjusts) {
  const double q = 2 * read_guide(adjusts, "adj", star.default_adj, 0, 0.5);
  const unsigned n = star.points;
  std::vector<Point> points;
  points.reserve(2 * n);
  for (unsigned k = 0; k < 2 * n; ++k) {
    double theta = k * 3.141592653589793 / n - 1.5707963267948966;
    double factor = k % 2 == 0 ? 1.0 : q;
    points.push_back({0.5 + (star.hf / 2) * factor * std::cos(theta),
                      star.vf / 2 + (star.vf / 2) * factor * std::sin(theta)});
  }
  return closed_polygon(points);
}

}  // namespace vmq::drawingml::preset

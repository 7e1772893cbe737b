/*
 * Builds the outline of a slice by sampling its arcs at equal angles and joining the samples with
 * straight lines. A pie sector starts at the centre, while a ring sector runs along the outer arc
 * and back along the inner one.
 */
#include "render/chart/wedges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vmq::render::chart {

drawingml::PathCommands wedge_polygon(double cx, double cy, double r, double r_in, double start, double end) {
  drawingml::PathCommands path;
  const double sweep = end - start;
  // An unbounded sweep would ask for unbounded chords.
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(sweep)) return path;
  // A quarter turn takes 12 chords. Even a tiny sweep gets 2, and the cap at a million limits
  // memory for huge finite sweeps.
  const double chords = std::ceil(std::fabs(sweep) / (2 * std::numbers::pi) * 48);
  const uint64_t n = chords >= 2 ? static_cast<uint64_t>(std::min(chords, 1e6)) : 2;
  const double nf = static_cast<double>(n);
  auto theta = [&](uint64_t k) { return start + (static_cast<double>(k) * sweep) / nf; };
  auto at = [&](double angle, double radius) {
    return std::pair{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
  };
  auto line = [&](std::pair<double, double> p) { path.push_back({drawingml::PathLine{p.first, p.second}}); };
  if (!(r_in > 0)) {
    path.reserve(n + 3);
    path.push_back({drawingml::PathMove{cx, cy}});
    line(at(start, r));
    for (uint64_t k = 1; k <= n; ++k) line(at(theta(k), r));
  } else {
    path.reserve(2 * n + 3);
    const auto first = at(start, r);
    path.push_back({drawingml::PathMove{first.first, first.second}});
    for (uint64_t k = 1; k <= n; ++k) line(at(theta(k), r));
    line(at(end, r_in));
    // Counts down from n - 1 because the inner point at the end angle has just been added;
    // reversing the direction keeps the outline from crossing itself.
    for (uint64_t k = n; k-- > 0;) line(at(theta(k), r_in));
  }
  path.push_back({drawingml::PathClose{}});
  return path;
}

}  // namespace vmq::render::chart

// Small helpers for the preset geometry tests: end points of commands and
// tolerant comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "drawingml/geometry/preset_geometry.h"

namespace vmq::drawingml::testing {

struct XY {
  double x, y;
};

// The end point of every command but close, in order.
inline std::vector<XY> end_points(const PathCommands& commands) {
  std::vector<XY> out;
  for (const GeometryPathCommand& c : commands) {
    std::visit(
        [&](const auto& v) {
          if constexpr (requires { v.x; }) out.push_back({v.x, v.y});
        },
        c.value);
  }
  return out;
}

inline bool is_close(const GeometryPathCommand& c) {
  return std::holds_alternative<GeometryPathCommand::Close>(c.value);
}

inline void expect_points(const std::vector<XY>& actual, const std::vector<XY>& expected,
                          double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
  }
}

// Every number a command carries.
inline std::vector<double> all_numbers(const PathCommands& commands) {
  std::vector<double> out;
  for (const GeometryPathCommand& c : commands) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, GeometryPathCommand::Move> ||
                        std::is_same_v<T, GeometryPathCommand::Line>) {
            out.insert(out.end(), {v.x, v.y});
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Quad>) {
            out.insert(out.end(), {v.cpx, v.cpy, v.x, v.y});
          } else if constexpr (std::is_same_v<T, GeometryPathCommand::Cubic>) {
            out.insert(out.end(), {v.cp1x, v.cp1y, v.cp2x, v.cp2y, v.x, v.y});
          }
        },
        c.value);
  }
  return out;
}

inline PresetAdjusts adjusts(std::initializer_list<std::pair<const char*, double>> entries) {
  PresetAdjusts out;
  for (const auto& [name, value] : entries) out[name] = value;
  return out;
}

}  // namespace vmq::drawingml::testing

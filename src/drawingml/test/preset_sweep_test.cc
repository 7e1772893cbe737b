// Every preset, at every aspect ratio from extreme to extreme and with adjust
// values at, inside and far beyond their ranges, gives finite numbers only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "preset_names.h"
#include "preset_test_support.h"

namespace vmq::drawingml {
namespace {

std::vector<double> sweep_aspects() {
  std::vector<double> out;
  for (int e = -6; e <= 6; ++e) {
    out.push_back(std::pow(10.0, e));
    out.push_back(3 * std::pow(10.0, e));
  }
  const double inf = std::numeric_limits<double>::infinity();
  out.insert(out.end(), {0.0, -1.0, -inf, inf, std::numeric_limits<double>::quiet_NaN(), 1e-300,
                         1e300, std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::max()});
  return out;
}

std::vector<double> sweep_values() {
  const double inf = std::numeric_limits<double>::infinity();
  return {-inf, -1e300, -1e12, -1e6, -100, -1, -0.5, 0, 1e-9, 0.25, 0.5, 1, 1.1547, 2, 100, 162,
          216, 1e6, 1e12, 1e300, inf, std::numeric_limits<double>::quiet_NaN()};
}

void expect_finite(const PathCommands& commands, std::string_view name, double aspect,
                   const PresetAdjusts& adj) {
  for (double v : testing::all_numbers(commands)) {
    if (!std::isfinite(v)) {
      std::string described;
      for (const auto& [k, x] : adj) described += k + "=" + std::to_string(x) + " ";
      ADD_FAILURE() << name << " aspect " << aspect << " " << described;
      return;
    }
  }
}

TEST(PresetSweep, AllCoordinatesFinite) {
  std::vector<std::string_view> names(std::begin(testing::kSingleOutlineNames),
                                      std::end(testing::kSingleOutlineNames));
  const std::vector<double> aspects = sweep_aspects();
  const std::vector<double> values = sweep_values();
  for (std::string_view name : names) {
    for (double aspect : aspects) {
      // One value for every guide at once, then each guide alone against the
      // defaults of the others.
      for (double v : values) {
        PresetAdjusts all;
        for (std::string_view g : testing::kGuideNames) all[std::string(g)] = v;
        auto out = preset_shape_paths(name, all, aspect);
        ASSERT_TRUE(out) << name;
        expect_finite(*out, name, aspect, all);
        for (std::string_view g : testing::kGuideNames) {
          PresetAdjusts one{{std::string(g), v}};
          auto single = preset_shape_paths(name, one, aspect);
          ASSERT_TRUE(single) << name;
          expect_finite(*single, name, aspect, one);
        }
      }
    }
  }
}

TEST(PresetSweep, MultiPathCoordinatesFinite) {
  const std::vector<double> aspects = sweep_aspects();
  const std::vector<double> values = sweep_values();
  for (std::string_view name : testing::kMultiPathNames) {
    for (double aspect : aspects) {
      for (double v : values) {
        for (std::string_view g : testing::kGuideNames) {
          PresetAdjusts one{{std::string(g), v}};
          auto out = preset_shape_paths_more(name, one, aspect);
          ASSERT_TRUE(out) << name;
          for (const PresetSubPath& p : *out) expect_finite(p.commands, name, aspect, one);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vmq::drawingml

// The chart part's JSON form inside the package text: the bare part, the
// part-level refusals, the nesting budget of the whole package text, and
// the sample package's charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_part_json.h"
#include "pptx/model/package/pptx_package_json.h"
#include "pptx/testing/chart_generator.h"
#include "pptx/testing/sample_package.h"

namespace vmq::pptx {
namespace {

// Reads a charts list and writes it back, or gives the reader's message.
std::string reread(const std::string& text) {
  auto parts = read_chart_parts_json_bytes(text);
  if (!parts.ok()) return parts.error().message;
  std::string out = "[";
  for (size_t i = 0; i < parts->size(); ++i) {
    if (i) out += ",";
    write_chart_part((*parts)[i], out);
  }
  out += "]";
  // The list writer gives the same text as its parts written in turn.
  std::string list;
  write_chart_parts(*parts, list);
  EXPECT_EQ(list, out);
  return out;
}

TEST(ChartPartJson, Parts) {
  const std::string bare = R"({"chartType":"bar","series":[],"plotGroups":[]})";
  const std::string part = R"([{"partPath":"ppt/charts/chart1.xml","themePartPath":null,"chart":)" + bare + "}]";
  EXPECT_EQ(reread(part), part);
  EXPECT_EQ(reread(R"([{"partPath":"ppt/charts/chart1.xml","chart":)" + bare + "}]"), part);
  EXPECT_EQ(reread(R"([{"partPath":"c","chart":)" + bare + R"(,"chart":{}}])"), "duplicate field `chart`");
  EXPECT_EQ(reread("[]"), "[]");
  // Generated parts with a theme path or none survive a round trip.
  for (uint64_t seed = 0; seed < 20; ++seed) {
    ChartPart generated;
    generated.part_path = "ppt/charts/chart" + std::to_string(seed) + ".xml";
    if (seed % 2) generated.theme_part_path = "ppt/theme/theme1.xml";
    generated.chart = testing::make_random_chart(seed);
    std::string once;
    write_chart_part(generated, once);
    const std::string twice = reread("[" + once + "]");
    EXPECT_EQ(reread(twice), twice) << seed;
  }
}

// Point labels nested in a package text until it is `depth` levels deep.
std::string package_with_nested_labels(int& depth_out, int want) {
  PptxPackage package = testing::make_sample_package();
  std::string base = package_to_json(package);
  // Grow the nesting until the text reaches the wanted depth.
  for (int nest = 0; nest < 60; ++nest) {
    for (int extra = 0; extra < 3; ++extra) {
      ChartDataLabels labels;
      ChartDataLabels* at = &labels;
      for (int i = 0; i < nest; ++i) {
        at->points.emplace(1);
        at = &(*at->points)[0].labels;
      }
      if (extra == 1) at->text.emplace();
      if (extra == 2) at->points.emplace();
      PptxPackage p = package;
      p.charts[0].chart.series[0].data_labels = labels;
      std::string text = package_to_json(p);
      int depth = 0, most = 0;
      bool in_string = false;
      for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
          if (c == '\\') ++i;
          else if (c == '"') in_string = false;
        } else if (c == '"') {
          in_string = true;
        } else if (c == '{' || c == '[') {
          most = std::max(most, ++depth);
        } else if (c == '}' || c == ']') {
          --depth;
        }
      }
      if (most == want) {
        depth_out = most;
        return text;
      }
    }
  }
  return {};
}

TEST(ChartPartJson, NestingBudget) {
  int depth = 0;
  const std::string deepest = package_with_nested_labels(depth, 127);
  ASSERT_EQ(depth, 127);
  auto read = package_from_json(deepest);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(package_to_json(*read), deepest);
  const std::string too_deep = package_with_nested_labels(depth, 128);
  ASSERT_EQ(depth, 128);
  auto refused = package_from_json(too_deep);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "recursion limit exceeded");
}

TEST(ChartPartJson, SamplePackageCharts) {
  const PptxPackage sample = testing::make_sample_package();
  const std::string text = package_to_json(sample);
  auto read = package_from_json(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_TRUE(read->same_content(sample));
  EXPECT_EQ(package_to_json(*read), text);
}

}  // namespace
}  // namespace vmq::pptx

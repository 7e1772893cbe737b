// The chart records' JSON form: the written texts, the refusals with their
// exact messages, round trips of generated charts, and nesting bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_json.h"
#include "pptx/testing/chart_generator.h"

namespace vmq::pptx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const std::string kBare = R"({"chartType":"bar","series":[],"plotGroups":[]})";

// Reads a chart space and writes it back, or gives the reader's message.
std::string reread(const std::string& text) {
  auto chart = read_chart_space_json_bytes(text);
  if (!chart.ok()) return chart.error().message;
  return json::to_json(*chart);
}

// A chart with one member put in: "series":[{...}] and the like.
std::string chart_with(const std::string& members) {
  return R"({"chartType":"bar",)" + members + "}";
}
std::string with_series(const std::string& series) {
  return chart_with(R"("series":[)" + series + R"(],"plotGroups":[])");
}
std::string with_group(const std::string& group) {
  return chart_with(R"("series":[],"plotGroups":[)" + group + "]");
}
std::string with_axis(const std::string& axis) {
  return chart_with(R"("series":[],"plotGroups":[],"axisList":[)" + axis + "]");
}
std::string with_labels(const std::string& labels) {
  return with_series(R"({"categories":[],"values":[],"color":"c","dataLabels":)" + labels + "}");
}

TEST(ChartJson, WrittenTexts) {
  struct Case {
    std::string input;
    std::string written;
  };
  const std::string s0 = R"({"categories":[],"values":[],"color":"#4472C4"})";
  const std::string g0 = R"({"axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"hiLowLines":false,"upDownBars":false})";
  const std::string a0 = R"({"axisType":"value","reversed":false,"hidden":false,"majorGridlines":false,"minorGridlines":false})";
  const std::vector<Case> cases = {
      {(kBare), (kBare)},
      {(R"({"chartType":"bar","title":null,"series":[],"plotGroups":[],"x":{"y":[1,{"z":null}]}})"),
       (kBare)},
      // Series: gaps written null, whole numbers with ".0", exponents bare.
      {(with_series(s0)), (with_series(s0))},
      {(with_series(R"({"categories":[],"values":[1,null,2.5],"color":"#4472C4"})")),
       (with_series(R"({"categories":[],"values":[1.0,null,2.5],"color":"#4472C4"})"))},
      {(with_series(R"({"categories":[],"values":[1e16,1.5e-7,-0],"color":"c","index":2,"order":null})")),
       (with_series(R"({"categories":[],"values":[1e16,1.5e-7,-0.0],"color":"c","index":2.0})"))},
      {(with_series(R"({"categories":[],"values":[],"color":"c","marker":{}})")),
       (with_series(R"({"categories":[],"values":[],"color":"c","marker":{}})"))},
      {(with_series(R"([null,["a"],[3],"c",null,null,null,null,null,null,null,null,null,null])")),
       (with_series(R"({"categories":["a"],"values":[3.0],"color":"c"})"))},
      // Plot groups and axes with only their required members.
      {(with_group(R"({"axisIds":[],"series":[],"varyColors":false,"showDataLabels":false})")),
       (with_group(g0))},
      {(with_group(R"({"axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"gapWidth":150})")),
       (with_group(R"({"gapWidth":150.0,"axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"hiLowLines":false,"upDownBars":false})"))},
      {(with_group(R"([null,null,null,null,[],[],false,null,null,false])")), (with_group(g0))},
      {(with_axis(R"({"axisType":"value","reversed":false,"hidden":false,"max":100,"min":null})")),
       (with_axis(R"({"max":100.0,"axisType":"value","reversed":false,"hidden":false,"majorGridlines":false,"minorGridlines":false})"))},
      {(with_axis(R"([null,null,null,null,null,"value",null,null,null,null,null,null,null,null,false,null,null,null,null,false])")),
       (with_axis(a0))},
      {(with_axis(R"({"axisType":"value","reversed":false,"hidden":false,"labels":[]})")),
       (with_axis(R"({"labels":[],"axisType":"value","reversed":false,"hidden":false,"majorGridlines":false,"minorGridlines":false})"))},
      // Legend: overlay only when true; axes {} when neither is there.
      {(chart_with(R"("legend":{"visible":true},"series":[],"plotGroups":[])")),
       (chart_with(R"("legend":{"visible":true},"series":[],"plotGroups":[])"))},
      {(chart_with(R"("legend":[null,true,true,{"bold":false}],"series":[],"plotGroups":[])")),
       (chart_with(R"("legend":{"visible":true,"overlay":true,"text":{"bold":false}},"series":[],"plotGroups":[])"))},
      {(chart_with(R"("series":[],"axes":[null,null],"plotGroups":[])")),
       (chart_with(R"("series":[],"axes":{},"plotGroups":[])"))},
      {(chart_with(R"("series":[],"axes":null,"plotGroups":[],"axisList":[])")),
       (chart_with(R"("series":[],"plotGroups":[],"axisList":[])"))},
      // Fills: the tag first when written, anywhere when read.
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"color":"#FF0000","kind":"solid"})")),
       (chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"solid","color":"#FF0000"})"))},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"pattern","foreground":null,"background":"#000000"})")),
       (chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"pattern","background":"#000000"})"))},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["pattern"])")),
       (chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"pattern"})"))},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["gradient",[]])")),
       (chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"gradient","colors":[]})"))},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"none","color":"x"})")),
       (chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"none"})"))},
      // Layout keys in any order.
      {(chart_with(R"("series":[],"plotGroups":[],"plotLayout":{"h":0.5,"w":1,"y":0,"x":0.25})")),
       (chart_with(R"("series":[],"plotGroups":[],"plotLayout":{"x":0.25,"y":0.0,"w":1.0,"h":0.5})"))},
      // Data labels, point labels and runs.
      {(with_labels("[]")), (with_labels("{}"))},
      {(with_labels(R"({"points":[{"labels":{}}]})")), (with_labels(R"({"points":[{"labels":{}}]})"))},
      {(with_labels(R"({"points":[[2,null,null,{}]]})")), (with_labels(R"({"points":[{"index":2.0,"labels":{}}]})"))},
      {(with_labels(R"({"points":[{"runs":[{"text":"v: "},{"field":"VALUE"}],"labels":{"showValue":false}}]})")),
       (with_labels(R"({"points":[{"runs":[{"text":"v: "},{"field":"VALUE"}],"labels":{"showValue":false}}]})"))},
      {(with_labels(R"({"points":[{"runs":[],"labels":{"points":null}}]})")),
       (with_labels(R"({"points":[{"runs":[],"labels":{}}]})"))},
      // A key written with an escape matches the plain key.
      {(R"({"chart\u0054ype":"bar","series":[],"plotGroups":[]})"), (kBare)},
  };
  for (const auto& c : cases) EXPECT_EQ(reread(c.input), c.written) << c.input;
}

TEST(ChartJson, Refusals) {
  struct Case {
    std::string input;
    std::string message;
  };
  const std::string s = R"("categories":[],"values":[],"color":"c")";
  const std::vector<Case> cases = {
      {("{}"), "missing field `chartType`"},
      {(R"({"chartType":"bar","series":[]})"), "missing field `plotGroups`"},
      {(R"(["bar",null,null,[],null,[]])"), "invalid length 6, expected struct ChartSpace with 11 elements"},
      {(R"(["bar",null,null,[],null,[],null,null,null,null,null,null])"), "trailing characters"},
      {("null"), "invalid type: null, expected struct ChartSpace"},
      {(R"({"chartType":"bar","series":[],"plotGroups":[],"chartType":"x"})"), "duplicate field `chartType`"},
      {(chart_with(R"("series":[],"axes":[null],"plotGroups":[])")),
       "invalid length 1, expected struct ChartAxes with 2 elements"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":null,"fill":{"kind":"none"})")),
       "duplicate field `fill`"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"Solid"})")),
       "unknown variant `Solid`, expected one of `none`, `solid`, `pattern`, `gradient`, `unsupported`"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["none",1])")),
       "invalid length 1, expected 0 elements in sequence"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["solid"])")),
       "invalid length 0, expected struct variant ChartFill::Solid with 1 element"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["solid","a","b"])")),
       "invalid length 2, expected 1 element in sequence"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":["pattern",null,null,null])")),
       "invalid length 3, expected 2 elements in sequence"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"solid"})")), "missing field `color`"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":"none","kind":"none"})")),
       "duplicate field `kind`"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":{"kind":1})")),
       "invalid type: integer `1`, expected variant identifier"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":[])")), "missing field `kind`"},
      {(chart_with(R"("series":[],"plotGroups":[],"fill":"none")")),
       "invalid type: string \"none\", expected internally tagged enum ChartFill"},
      {(with_series(R"(["n",[],[],"c",null,null,null,null])")),
       "invalid length 9, expected struct ChartSeries with 18 elements"},
      {(with_series(R"(["n",[],[],"c",null,null,null,null,null,null,null,null,null])")),
       "invalid length 13, expected struct ChartSeries with 18 elements"},
      {(with_series(R"({})")), "missing field `categories`"},
      {(with_series(R"({"categories":[],"color":"c"})")), "missing field `values`"},
      {(with_series(R"({"categories":[],"values":null,"color":"c"})")),
       "invalid type: null, expected a sequence"},
      {(with_series(R"({"categories":[],"values":["1"],"color":"c"})")),
       "invalid type: string \"1\", expected f64"},
      {(with_series("{" + s + R"(,"values":[]})")), "duplicate field `values`"},
      {(with_group(R"([null,null,null,null,[],[],false,null,null])")),
       "invalid length 9, expected struct ChartPlotGroup with 19 elements"},
      {(with_group(R"({"axisIds":[],"series":[],"varyColors":null,"showDataLabels":false})")),
       "invalid type: null, expected a boolean"},
      {(with_axis(R"([null,null,null,null,null,"value",null,null,null,null,null,null,null,null,false,null,null,null,null])")),
       "invalid length 19, expected struct ChartAxis with 26 elements"},
      {(with_axis(R"({"axisType":"value","reversed":false})")), "missing field `hidden`"},
      {(with_axis("null")), "invalid type: null, expected struct ChartAxis"},
      {(with_labels(R"({"points":[[1]]})")), "invalid length 3, expected struct ChartPointLabel with 4 elements"},
      {(with_labels(R"({"points":[[]]})")), "invalid length 3, expected struct ChartPointLabel with 4 elements"},
      {(with_labels(R"({"points":[{"labels":null}]})")), "invalid type: null, expected struct ChartDataLabels"},
      {(with_labels(R"({"points":[{}]})")), "missing field `labels`"},
      {(with_labels(R"({"points":["x"]})")), "invalid type: string \"x\", expected struct ChartPointLabel"},
      {(with_labels(R"({"points":[{"runs":[{"value":"x"}],"labels":{}}]})")),
       "unknown variant `value`, expected `text` or `field`"},
      {(with_labels(R"({"points":[{"runs":["text"],"labels":{}}]})")),
       "invalid type: unit variant, expected newtype variant"},
      {(with_labels(R"({"points":[{"runs":["other"],"labels":{}}]})")),
       "unknown variant `other`, expected `text` or `field`"},
      {(with_labels(R"({"points":[{"runs":[{"text":"a","field":"b"}],"labels":{}}]})")), "expected value"},
      {(with_labels(R"({"points":[{"runs":[{"text":null}],"labels":{}}]})")),
       "invalid type: null, expected a string"},
      {(chart_with(R"("legend":[null],"series":[],"plotGroups":[])")),
       "invalid length 1, expected struct ChartLegend with 4 elements"},
      {(chart_with(R"("legend":{},"series":[],"plotGroups":[])")), "missing field `visible`"},
      {(chart_with(R"("legend":{"visible":true,"overlay":null},"series":[],"plotGroups":[])")),
       "invalid type: null, expected a boolean"},
      {(chart_with(R"("series":[],"plotGroups":[],"plotLayout":{"x":0,"y":0})")), "missing field `w`"},
      {(chart_with(R"("series":[],"plotGroups":[],"plotLayout":[0,0,1])")),
       "invalid length 3, expected struct ChartManualLayout with 4 elements"},
      {(chart_with(R"("series":[],"plotGroups":[],"plotLayout":{"x":null,"y":0,"w":1,"h":1})")),
       "invalid type: null, expected f64"},
      {(with_series("{" + s + R"(,"line":{}})")), "missing field `none`"},
      {(with_series("{" + s + R"(,"line":[]})")), "invalid length 0, expected struct ChartLine with 3 elements"},
      {(with_series("{" + s + R"(,"marker":[null]})")),
       "invalid length 1, expected struct ChartMarker with 3 elements"},
      {(with_series("{" + s + R"(,"points":[[null,null]]})")),
       "invalid length 2, expected struct ChartPoint with 3 elements"},
      {(with_series("{" + s + R"(,"points":[null]})")), "invalid type: null, expected struct ChartPoint"},
      {(chart_with(R"("text":{"font":null,"font":"x"},"series":[],"plotGroups":[])")),
       "duplicate field `font`"},
      {(chart_with(R"("text":[null,null,null,null,null,null,null],"series":[],"plotGroups":[])")),
       "trailing characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(reread(c.input), c.message) << c.input;
}

// The first text with the keys of non-finite optional numbers dropped:
// what reading it back keeps.
std::string without_null_members(const std::string& text) {
  static const std::regex member(R"re((,"[A-Za-z]+":null)|("[A-Za-z]+":null,)|("[A-Za-z]+":null(?=\})))re");
  return std::regex_replace(text, member, "");
}

TEST(ChartJson, GeneratedChartsRoundTrip) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    const std::string written = json::to_json(testing::make_random_chart(seed));
    auto read = read_chart_space_json_bytes(written);
    ASSERT_TRUE(read.ok()) << seed << ": " << read.error().text() << "\n" << written;
    const std::string again = json::to_json(*read);
    EXPECT_EQ(again, without_null_members(written)) << seed;
    // From then on text and records stay as they are, gaps included (NaN = NaN).
    auto third = read_chart_space_json_bytes(again);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(*third, *read) << seed;
    EXPECT_EQ(json::to_json(*third), again) << seed;
  }
}

TEST(ChartJson, NonFiniteNumbers) {
  ChartSpace chart;
  chart.chart_type = "line";
  ChartSeries s;
  s.color = "c";
  s.values = {1.0, kNaN, kInf};
  s.index = kNaN;
  chart.series = {s};
  // A layout holding a non-finite number could not be read back: left out.
  chart.plot_layout = ChartManualLayout{0.1, kInf, 0.5, 0.5};
  const std::string written = json::to_json(chart);
  EXPECT_EQ(written, R"({"chartType":"line","series":[{"categories":[],)"
                     R"("values":[1.0,null,null],"color":"c","index":null}],"plotGroups":[]})");
  auto read = read_chart_space_json_bytes(written);
  ASSERT_TRUE(read.ok()) << read.error().text();
  const ChartSeries& back = read->series[0];
  EXPECT_EQ(back.values.size(), 3u);
  EXPECT_TRUE(std::isnan(back.values[1]) && std::isnan(back.values[2]));
  EXPECT_FALSE(back.index.has_value());
  EXPECT_FALSE(read->plot_layout.has_value());
  // Gaps compare equal; other numbers do not.
  ChartValueList a = {1.0, kNaN};
  EXPECT_EQ(a, (ChartValueList{1.0, kNaN}));
  EXPECT_NE(a, (ChartValueList{1.0, 2.0}));
  EXPECT_NE(a, (ChartValueList{1.0}));
}

TEST(ChartJson, DeepValuesUnderUnknownKeysOrInFills) {
  const std::string deep(100000, '[');
  // Skipped under an unknown key: the text is malformed, but the skipper
  // walks it without recursion.
  auto skipped = read_chart_space_json_bytes((with_series(R"({"x":)" + deep + "}")));
  ASSERT_FALSE(skipped.ok());
  const std::string closed = deep + std::string(100000, ']');
  auto well_formed = read_chart_space_json_bytes(
      (with_series(R"({"x":)" + closed + R"(,"categories":[],"values":[],"color":"c"})")));
  EXPECT_TRUE(well_formed.ok()) << well_formed.error().text();
  // Inside a fill the members are gathered, so the nesting budget holds.
  for (const std::string& fill : {R"({"x":)" + closed + R"(,"kind":"none"})", R"({"kind":"none","x":)" + closed + "}"}) {
    auto gathered = read_chart_space_json_bytes((chart_with(R"("series":[],"plotGroups":[],"fill":)" + fill)));
    ASSERT_FALSE(gathered.ok());
    EXPECT_EQ(gathered.error().message, "recursion limit exceeded");
  }
}

}  // namespace
}  // namespace vmq::pptx

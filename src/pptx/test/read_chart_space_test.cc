// The chart reader over small chart parts: what each part reads as, written
// in the chart's JSON form so a row shows the whole outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/chart/chart_json.h"
#include "pptx/read/chart/chart_space_reader.h"
#include "xml_test_support.h"

namespace vmq::pptx::chart {
namespace {

std::string chart_xml(const std::string& plot_area, const std::string& around = "") {
  return "<c:chartSpace xmlns:c=\"c\" xmlns:a=\"a\"><c:chart>" + around + "<c:plotArea>" + plot_area +
         "</c:plotArea></c:chart></c:chartSpace>";
}

std::optional<ChartSpace> read(const std::string& xml) {
  XmlElement root = pptx::testing::parse_ok(xml);
  const ChartNode tree = build_chart_tree(root);
  return read_chart_space(tree, drawingml::default_theme_colors());
}

std::string read_json(const std::string& xml) {
  auto space = read(xml);
  if (!space) return "none";
  return json::to_json(*space);
}

std::string num_cache(const std::string& points, const std::string& head = "") {
  return "<c:numRef><c:f>Sheet1!$B$2</c:f><c:numCache>" + head + points + "</c:numCache></c:numRef>";
}
std::string pt(const std::string& idx, const std::string& v) {
  return "<c:pt idx=\"" + idx + "\"><c:v>" + v + "</c:v></c:pt>";
}

TEST(ReadChartSpace, WholeCharts) {
  struct Case {
    std::string xml;
    std::string json;
  };
  const std::string one_series = "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val>" + num_cache(pt("0", "1")) +
                                 "</c:val></c:ser>";
  const std::string series_json =
      R"({"categories":[],"values":[1.0],"color":"#4472C4","index":0.0,"order":0.0,"valueFormula":"Sheet1!$B$2"})";
  const std::vector<Case> cases = {
      {"<c:chartSpace/>", "none"},
      {chart_xml("<c:valAx/><c:layout/>"), "none"},
      // barDir "bar" gives "bar", also from c:val; anything else "column".
      {chart_xml("<c:barChart><c:barDir c:val=\"bar\"/><c:varyColors val=\"0\"/></c:barChart>"),
       R"({"chartType":"bar","series":[],"plotGroups":[{"chartType":"bar","axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"hiLowLines":false,"upDownBars":false}]})"},
      {chart_xml("<c:bar3DChart><c:barDir val=\"Bar\"/></c:bar3DChart>"),
       R"({"chartType":"column","series":[],"plotGroups":[{"chartType":"column","axisIds":[],"series":[],"varyColors":true,"showDataLabels":false,"hiLowLines":false,"upDownBars":false}]})"},
      // Scatter stores "line", the group keeps its type; ofPie gives "pie".
      {chart_xml("<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/></c:scatterChart>"),
       R"({"chartType":"line","series":[],"plotGroups":[{"chartType":"scatter","axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"scatterStyle":"lineMarker","hiLowLines":false,"upDownBars":false}]})"},
      {chart_xml("<c:ofPieChart><c:varyColors val=\"0\"/></c:ofPieChart>"),
       R"({"chartType":"pie","series":[],"plotGroups":[{"chartType":"ofPie","axisIds":[],"series":[],"varyColors":false,"showDataLabels":false,"hiLowLines":false,"upDownBars":false}]})"},
      // One series: idx and order as numbers, its formula, the default colour.
      {chart_xml("<c:lineChart><c:varyColors val=\"0\"/>" + one_series + "</c:lineChart>"),
       R"({"chartType":"line","series":[{"categories":[],"values":[1.0],"color":"#4472C4"}],"plotGroups":[{"chartType":"line","axisIds":[],"series":[)" +
           series_json + R"(],"varyColors":false,"showDataLabels":false,"hiLowLines":false,"upDownBars":false}]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_json(c.xml), c.json) << c.xml;
}

ChartSeries first_series(const std::string& plot_area, const std::string& around = "") {
  auto space = read(chart_xml(plot_area, around));
  if (!space || space->plot_groups.empty() || space->plot_groups[0].series.empty()) {
    ADD_FAILURE() << "no series in " << plot_area;
    return {};
  }
  return space->plot_groups[0].series[0];
}

std::string values_json(const ChartValueList& values) { return json::to_json(values); }

std::string points_json(const std::vector<ChartPoint>& points) {
  std::string out = "[";
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) out += ",";
    write_chart_point(points[i], out);
  }
  return out + "]";
}

TEST(ReadChartSpace, SeriesCaches) {
  struct Case {
    std::string cache;
    std::string values;
  };
  const std::vector<Case> cases = {
      {pt("0", "1") + pt("1", "2") + pt("3", "4"), "[1.0,2.0,null,4.0]"},
      {pt("2", "3") + pt("0", "1") + pt("1", "2"), "[1.0,2.0,3.0]"},
      {pt("1", "1") + pt("1", "9"), "[null,9.0]"},
      {"<c:ptCount val=\"3\"/>" + pt("0", "1") + pt("1", "2") + pt("5", "6"), "[1.0,2.0]"},
      {"<c:ptCount val=\"5\"/>" + pt("0", "1") + pt("1", "2"), "[1.0,2.0]"},
      {"<c:ptCount val=\"0\"/>" + pt("0", "1"), "[]"},
      {"<c:ptCount val=\"-1\"/>" + pt("0", "1"), "[1.0]"},
      {"<c:pt><c:v>1</c:v></c:pt><c:pt idx=\"7\"><c:v>2</c:v></c:pt><c:pt><c:v>3</c:v></c:pt>",
       "[1.0,null,null,null,null,null,null,2.0,3.0]"},
      {"<c:pt><c:v>x</c:v></c:pt><c:pt><c:v> 12 </c:v></c:pt>", "[12.0]"},
      {pt("0", "1.5E3") + pt("1", "0x10") + pt("2", "inf"), "[1500.0,16.0]"},
  };
  for (const auto& c : cases) {
    ChartSeries s = first_series("<c:lineChart><c:ser><c:val>" + num_cache(c.cache) + "</c:val></c:ser></c:lineChart>");
    EXPECT_EQ(values_json(s.values), c.values) << c.cache;
  }
  // Text lists keep slots for gaps and texts that are no numbers.
  ChartSeries texts = first_series(
      "<c:lineChart><c:ser><c:cat><c:strRef><c:strCache>" + pt("0", " a ") + pt("2", "c") +
      "</c:strCache></c:strRef></c:cat></c:ser></c:lineChart>");
  EXPECT_EQ(texts.categories, (std::vector<std::string>{"a", "", "c"}));
  // A multi-level cache gives the labels of its leaf level.
  ChartSeries levels = first_series(
      "<c:lineChart><c:ser><c:cat><c:multiLvlStrRef><c:multiLvlStrCache><c:ptCount val=\"2\"/><c:lvl>" +
      pt("0", "x") + pt("1", "y") + "</c:lvl><c:lvl>" + pt("0", "outer") +
      "</c:lvl></c:multiLvlStrCache></c:multiLvlStrRef></c:cat></c:ser></c:lineChart>");
  EXPECT_EQ(levels.categories, (std::vector<std::string>{"x", "y"}));
  // A scatter series without "cat" takes texts and numbers from one xVal.
  ChartSeries scatter = first_series("<c:scatterChart><c:ser><c:xVal>" + num_cache(pt("0", "5") + pt("1", "n")) +
                                     "</c:xVal><c:yVal>" + num_cache(pt("0", "1")) + "</c:yVal></c:ser></c:scatterChart>");
  EXPECT_EQ(scatter.categories, (std::vector<std::string>{"5", "n"}));
  ASSERT_TRUE(scatter.x_values.has_value());
  EXPECT_EQ(values_json(*scatter.x_values), "[5.0,null]");
  EXPECT_EQ(values_json(scatter.values), "[1.0]");
}

TEST(ReadChartSpace, PointBudget) {
  // One point far out pads to the list cap, and the padding is counted.
  auto space = read(chart_xml("<c:lineChart><c:ser><c:val>" + num_cache(pt("99999999", "1")) +
                              "</c:val></c:ser><c:ser><c:val>" + num_cache(pt("99999999", "1")) +
                              "</c:val></c:ser><c:ser><c:val>" + num_cache(pt("0", "1")) +
                              "</c:val></c:ser></c:lineChart>"));
  ASSERT_TRUE(space);
  const auto& series = space->plot_groups[0].series;
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[0].values.size(), 100000u);
  EXPECT_TRUE(std::isnan(series[0].values[99999]));
  // The second list takes the rest of the budget, the third finds none left.
  EXPECT_EQ(series[1].values.size(), 100000u);
  EXPECT_TRUE(series[2].values.empty());
  // A huge idx saturates instead of wrapping.
  ChartSeries huge = first_series("<c:lineChart><c:ser><c:val>" + num_cache(pt("18446744073709551615", "1") +
                                  "<c:pt><c:v>2</c:v></c:pt>") + "</c:val></c:ser></c:lineChart>");
  EXPECT_EQ(huge.values.size(), 100000u);
}

TEST(ReadChartSpace, SeriesAndGroupLimits) {
  std::string groups;
  for (int i = 0; i < 70; ++i) groups += "<c:lineChart/>";
  auto many = read(chart_xml(groups));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->plot_groups.size(), 64u);
  auto sers = [](int n) {
    std::string out = "<c:lineChart>";
    for (int i = 0; i < n; ++i) out += "<c:ser/>";
    return out + "</c:lineChart>";
  };
  auto split = read(chart_xml(sers(1000) + sers(300) + sers(200)));
  ASSERT_TRUE(split);
  ASSERT_EQ(split->plot_groups.size(), 3u);
  EXPECT_EQ(split->plot_groups[0].series.size(), 1000u);
  EXPECT_EQ(split->plot_groups[1].series.size(), 24u);
  EXPECT_EQ(split->plot_groups[2].series.size(), 0u);
  EXPECT_EQ(split->series.size(), 1024u);
}

TEST(ReadChartSpace, ColoursAndPoints) {
  // A pie varying by point gets points for its finite values, in default colours.
  const std::string pie_values = "<c:val>" + num_cache(pt("0", "3") + pt("2", "5")) + "</c:val>";
  ChartSeries pie = first_series("<c:pieChart><c:varyColors val=\"1\"/><c:ser>" + pie_values + "</c:ser></c:pieChart>");
  ASSERT_TRUE(pie.points.has_value());
  EXPECT_EQ(points_json(*pie.points), R"([{"index":0.0,"color":"#4472C4"},{"index":2.0,"color":"#A5A5A5"}])");
  ChartSeries solid = first_series("<c:pieChart><c:ser><c:spPr><a:solidFill><a:srgbClr val=\"112233\"/></a:solidFill>"
                                   "</c:spPr>" + pie_values + "</c:ser></c:pieChart>");
  EXPECT_FALSE(solid.points.has_value());
  EXPECT_EQ(solid.color, "#112233");
  // Positions 0 and 6 share accent1.
  auto seven = read(chart_xml("<c:lineChart><c:ser/><c:ser/><c:ser/><c:ser/><c:ser/><c:ser/><c:ser/></c:lineChart>"));
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->series[0].color, "#4472C4");
  EXPECT_EQ(seven->series[6].color, "#4472C4");
  EXPECT_EQ(seven->series[1].color, "#ED7D31");
  // dPt: own colour, else the series', else by index when varying.
  ChartSeries points = first_series(
      "<c:pieChart><c:ser><c:dPt><c:idx val=\"3\"/><c:explosion val=\"25\"/></c:dPt><c:dPt><c:idx val=\"-1\"/></c:dPt>"
      "<c:dPt><c:idx val=\"1\"/><c:spPr><a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"50000\"/></a:srgbClr>"
      "</a:solidFill></c:spPr></c:dPt></c:ser></c:pieChart>");
  ASSERT_TRUE(points.points.has_value());
  EXPECT_EQ(points_json(*points.points),
            R"([{"index":3.0,"explosion":25.0,"color":"#FFC000"},{"index":1.0,"color":"#00FF0080"}])");
}

TEST(ReadChartSpace, TextsLegendFillAndLayout) {
  const std::string group = "<c:lineChart/>";
  auto chart = [&](const std::string& around, const std::string& plot_extra = "") {
    auto space = read(chart_xml(group + plot_extra, around));
    EXPECT_TRUE(space);
    return space ? *space : ChartSpace{};
  };
  // Title text runs joined; sizes in points; bold from the first run.
  ChartSpace titled = chart(
      "<c:title><c:tx><c:rich><a:p><a:pPr><a:defRPr sz=\"1400\"/></a:pPr><a:r><a:rPr b=\"1\" spc=\"400001\"/>"
      "<a:t>Sales</a:t></a:r></a:p><a:p><a:r><a:t>2024 </a:t></a:r></a:p></c:rich></c:tx></c:title>");
  EXPECT_EQ(titled.title, "Sales2024");
  ASSERT_TRUE(titled.title_text);
  EXPECT_EQ(json::to_json(*titled.title_text), R"({"sizePt":14.0,"bold":true})");
  // An axis title is no chart title.
  ChartSpace axis_titled = chart("", "<c:valAx><c:title><c:tx><c:rich><a:p><a:r><a:t>Units</a:t></a:r></a:p>"
                                     "</c:rich></c:tx></c:title></c:valAx>");
  EXPECT_FALSE(axis_titled.title);
  ASSERT_TRUE(axis_titled.axes && axis_titled.axes->value);
  EXPECT_EQ(axis_titled.axes->value->title, "Units");
  // Legend position words and overlay.
  EXPECT_EQ(chart("<c:legend><c:legendPos val=\"tr\"/><c:overlay/></c:legend>").legend,
            (ChartLegend{"topRight", true, true, std::nullopt}));
  EXPECT_EQ(chart("<c:legend><c:legendPos val=\"ctr\"/><c:overlay val=\"0\"/></c:legend>").legend,
            (ChartLegend{std::nullopt, true, false, std::nullopt}));
  // Fills: noFill wins; an unresolvable solid colour is unsupported.
  auto fill_of = [&](const std::string& sppr) {
    auto space = read("<c:chartSpace xmlns:c=\"c\" xmlns:a=\"a\"><c:chart><c:plotArea>" + group +
                      "</c:plotArea></c:chart><c:spPr>" + sppr + "</c:spPr></c:chartSpace>");
    if (!space || !space->fill) return std::string("absent");
    return json::to_json(*space->fill);
  };
  EXPECT_EQ(fill_of("<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:noFill/>"), R"({"kind":"none"})");
  EXPECT_EQ(fill_of("<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"), R"({"kind":"solid","color":"#FF0000"})");
  EXPECT_EQ(fill_of("<a:solidFill/>"), R"({"kind":"unsupported"})");
  EXPECT_EQ(fill_of("<a:ln/>"), "absent");
  std::string stops;
  for (int i = 0; i < 12; ++i) stops += "<a:gs pos=\"0\"><a:srgbClr val=\"0000" + std::to_string(10 + i) + "\"/></a:gs>";
  EXPECT_EQ(fill_of("<a:gradFill><a:gsLst>" + stops + "</a:gsLst></a:gradFill>"),
            R"({"kind":"gradient","colors":["#000010","#000011","#000012","#000013","#000014","#000015","#000016","#000017","#000018","#000019"]})");
  EXPECT_EQ(fill_of("<a:pattFill><a:bgClr><a:schemeClr val=\"accent2\"/></a:bgClr></a:pattFill>"),
            R"({"kind":"pattern","background":"#ED7D31"})");
  // Manual layout of the inner plot area only.
  auto layout = [&](const std::string& target) {
    return chart("", "<c:layout><c:manualLayout><c:layoutTarget val=\"" + target +
                         "\"/><c:xMode val=\"edge\"/><c:yMode val=\"edge\"/><c:x val=\"0.1\"/><c:y val=\"0.1\"/>"
                         "<c:w val=\"0.95\"/><c:h val=\"0.95\"/></c:manualLayout></c:layout>")
        .plot_layout;
  };
  EXPECT_EQ(layout("inner"), (ChartManualLayout{0.1, 0.1, 0.95, 0.95}));
  EXPECT_FALSE(layout("outer"));
}

TEST(ReadChartSpace, Axes) {
  auto space = read(chart_xml(
      "<c:barChart><c:axId val=\"1\"/><c:axId val=\"2\"/><c:ser><c:cat><c:strRef><c:strCache>" + pt("0", "Q1") +
      "</c:strCache></c:strRef></c:cat></c:ser></c:barChart>"
      "<c:catAx><c:axId val=\"1\"/><c:delete val=\"true\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
      "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"maxMin\"/><c:max val=\" 0x10 \"/></c:scaling>"
      "<c:delete val=\"0\"/><c:axPos val=\"left\"/><c:majorGridlines/><c:numFmt formatCode=\"0.0%\"/>"
      "<c:crosses val=\"AutoZero\"/><c:crossBetween val=\"midCat\"/><c:txPr><a:p><a:pPr><a:defRPr sz=\"1800\">"
      "<a:latin typeface=\"  Arial \"/></a:defRPr></a:pPr></a:p></c:txPr></c:valAx>"));
  ASSERT_TRUE(space && space->axes && space->axis_list);
  EXPECT_EQ(json::to_json(*space->axes),
            R"({"category":{"id":"1","labels":["Q1"],"axisType":"category","position":"bottom","crossAxisId":"2","reversed":false,"hidden":true,"majorGridlines":false,"minorGridlines":false},)"
            R"("value":{"id":"2","max":16.0,"axisType":"value","crossBetween":"midCat","reversed":true,"numberFormat":"0.0%","hidden":false,"majorGridlines":true,"minorGridlines":false,"text":{"font":"Arial","sizePt":18.0}}})");
  ASSERT_EQ(space->axis_list->size(), 2u);
  EXPECT_FALSE((*space->axis_list)[0].labels);
  EXPECT_EQ(space->plot_groups[0].series[0].axis_ids, (std::vector<std::string>{"1", "2"}));
}

TEST(ReadChartSpace, DataLabels) {
  auto space = read(chart_xml(
      "<c:barChart><c:ser><c:dLbls><c:dLbl><c:idx val=\"2\"/><c:tx><c:rich><a:p><a:r><a:t>v </a:t></a:r>"
      "<a:fld type=\"VALUE\"><a:t>3</a:t></a:fld></a:p><a:p><a:r><a:t>end</a:t></a:r></a:p></c:rich></c:tx>"
      "<c:showVal val=\"1\"/></c:dLbl><c:dLbl><c:idx val=\"x\"/></c:dLbl><c:dLbl/>"
      "<c:separator>, </c:separator><c:showVal/><c:showVal val=\"1\"/><c:showCatName val=\"true\"/>"
      "<c:numFmt formatCode=\"0.0\"/><c:dLblPos val=\"outEnd\"/></c:dLbls></c:ser>"
      "<c:dLbls><c:delete val=\"true\"/></c:dLbls></c:barChart>"));
  ASSERT_TRUE(space);
  const ChartPlotGroup& group = space->plot_groups[0];
  EXPECT_TRUE(group.show_data_labels);  // the group's labels are deleted, the series' are not
  ASSERT_TRUE(group.series[0].data_labels);
  EXPECT_EQ(json::to_json(*group.series[0].data_labels),
            R"({"showCategoryName":true,"separator":", ","position":"outEnd","numberFormat":"0.0","points":[)"
            R"({"index":2.0,"text":"v 3end","runs":[{"text":"v "},{"field":"VALUE"},{"text":"\n"},{"text":"end"}],"labels":{"showValue":true}},)"
            R"({"labels":{}}]})");
}

}  // namespace
}  // namespace vmq::pptx::chart

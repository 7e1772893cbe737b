// Chart parts loaded with a deck: which frames find their chart, under
// which theme, in what order, and what the limits and damaged parts do.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::PackageBuilder;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

std::string chart_frame(const std::string& rid) {
  return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"5\" name=\"Chart\"/><p:cNvGraphicFramePr/><p:nvPr/>"
         "</p:nvGraphicFramePr><p:xfrm/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/"
         "drawingml/2006/chart\"><c:chart xmlns:c=\"c\" xmlns:r=\"r\" r:id=\"" + rid +
         "\"/></a:graphicData></a:graphic></p:graphicFrame>";
}

std::string group_of(const std::string& members) {
  return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"9\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" +
         members + "</p:grpSp>";
}

// A chart part whose one series is coloured from the theme's accent1,
// padded so that it outweighs every other part of the test decks.
std::string chart_part(const std::string& name) {
  std::string padding;
  for (int i = 0; i < 2000; ++i) padding += "<c:ext/>";
  return "<c:chartSpace xmlns:c=\"c\" xmlns:a=\"a\"><c:extLst>" + padding + "</c:extLst><c:chart><c:title><c:tx><c:rich><a:p><a:r><a:t>" + name +
         "</a:t></a:r></a:p></c:rich></c:tx></c:title><c:plotArea><c:barChart><c:ser><c:val><c:numLit>"
         "<c:pt idx=\"0\"><c:v>1</c:v></c:pt></c:numLit></c:val></c:ser></c:barChart></c:plotArea></c:chart>"
         "</c:chartSpace>";
}

std::string theme_part(const std::string& accent1) {
  return "<a:theme xmlns:a=\"a\"><a:themeElements><a:clrScheme><a:accent1><a:srgbClr val=\"" + accent1 +
         "\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
}

// Slides 1 and 2 on a layout of master 1 (theme A); master 2 (theme B)
// shows chart1 too. Slide 2 holds chart2 two groups deep after chart1.
PackageBuilder charts_package() {
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>",
      rels_part({rel("rId1", "slideMaster", "slideMasters/slideMaster1.xml"),
                 rel("rId2", "slide", "slides/slide1.xml"), rel("rId3", "slide", "slides/slide2.xml"),
                 rel("rId4", "slideMaster", "slideMasters/slideMaster2.xml")}));
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst><p:sldMasterId r:id=\"rId1\"/>"
              "<p:sldMasterId r:id=\"rId4\"/></p:sldMasterIdLst><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/>"
              "<p:sldId id=\"257\" r:id=\"rId3\"/></p:sldIdLst></p:presentation>");
  builder.set("ppt/slides/slide1.xml", slide_xml("", chart_frame("rId7")));
  builder.set("ppt/slides/_rels/slide1.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId7", "chart", "../charts/chart1.xml")}));
  builder.set("ppt/slides/slide2.xml",
              slide_xml("", chart_frame("rId7") + group_of(group_of(chart_frame("rId8"))) + chart_frame("rId9") +
                                chart_frame("rId10")));
  builder.set("ppt/slides/_rels/slide2.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId7", "chart", "../charts/chart1.xml"), rel("rId8", "chart", "../charts/chart2.xml"),
                         rel("rId9", "chartUserShapes", "../charts/chart3.xml"),
                         rel("rId10", "chart", "../charts/missing.xml")}));
  builder.set("ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout xmlns:p=\"p\"/>");
  builder.set("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
              rels_part({rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")}));
  builder.set("ppt/slideMasters/slideMaster1.xml", "<p:sldMaster xmlns:p=\"p\"/>");
  builder.set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId2", "theme", "../theme/theme1.xml")}));
  builder.set("ppt/slideMasters/slideMaster2.xml",
              "<p:sldMaster xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>" + chart_frame("rId5") +
                  "</p:spTree></p:cSld></p:sldMaster>");
  builder.set("ppt/slideMasters/_rels/slideMaster2.xml.rels",
              rels_part({rel("rId2", "theme", "../theme/theme2.xml"), rel("rId5", "chart", "../charts/chart1.xml")}));
  builder.set("ppt/theme/theme1.xml", theme_part("111111"));
  builder.set("ppt/theme/theme2.xml", theme_part("222222"));
  builder.set("ppt/charts/chart1.xml", chart_part("One"));
  builder.set("ppt/charts/chart2.xml", chart_part("Two"));
  builder.set("ppt/charts/chart3.xml", chart_part("Three"));
  return builder;
}

std::vector<std::string> summary(const std::vector<ChartPart>& charts) {
  std::vector<std::string> out;
  for (const ChartPart& part : charts) {
    out.push_back(part.part_path + " " + part.theme_part_path.value_or("-") + " " + part.chart.title.value_or("-") +
                  " " + (part.chart.series.empty() ? "-" : part.chart.series[0].color));
  }
  return out;
}

std::vector<ChartPart> load_charts(const PackageBuilder& builder, const ParseLimits& limits = {}) {
  std::vector<uint8_t> bytes = builder.build();
  auto result = parse_package(bytes, limits);
  if (const auto* error = std::get_if<opc::PackageError>(&result)) {
    ADD_FAILURE() << error->display();
    return {};
  }
  return std::get<PptxPackage>(std::move(result)).charts;
}

TEST(LoadCharts, OncePerThemeInDocumentOrder) {
  EXPECT_EQ(summary(load_charts(charts_package())),
            (std::vector<std::string>{"ppt/charts/chart1.xml ppt/theme/theme1.xml One #111111",
                                      "ppt/charts/chart2.xml ppt/theme/theme1.xml Two #111111",
                                      "ppt/charts/chart1.xml ppt/theme/theme2.xml One #222222"}));
}

TEST(LoadCharts, WithoutThemeTheDefaultTheme) {
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/>", rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
  builder.set("ppt/slides/slide1.xml", slide_xml("", chart_frame("rId7")));
  builder.set("ppt/slides/_rels/slide1.xml.rels", rels_part({rel("rId7", "chart", "../charts/chart1.xml")}));
  builder.set("ppt/charts/chart1.xml", chart_part("One"));
  EXPECT_EQ(summary(load_charts(builder)), (std::vector<std::string>{"ppt/charts/chart1.xml - One #4472C4"}));
}

TEST(LoadCharts, DamagedPartsAndLimits) {
  // A truncated part is left out; the others stay.
  PackageBuilder truncated = charts_package();
  truncated.set("ppt/charts/chart2.xml", chart_part("Two").substr(0, 60));
  EXPECT_EQ(summary(load_charts(truncated)),
            (std::vector<std::string>{"ppt/charts/chart1.xml ppt/theme/theme1.xml One #111111",
                                      "ppt/charts/chart1.xml ppt/theme/theme2.xml One #222222"}));
  // Bytes are counted per chart part: a limit between the chart's size and
  // the chart plus the rest keeps it, one below its size drops it.
  const std::string one = chart_part("One");
  ParseLimits bytes;
  bytes.max_xml_bytes = one.size() + 10;
  EXPECT_EQ(load_charts(charts_package(), bytes).size(), 3u);
  bytes.max_xml_bytes = one.size() - 1;
  EXPECT_TRUE(load_charts(charts_package(), bytes).empty());
  // Events are shared by the chart parts: chart2 crosses the allowance and
  // is dropped; chart1 under theme B reuses the tree parsed before.
  ParseLimits counting;
  ParseBudget budget(counting);
  ASSERT_TRUE(std::holds_alternative<XmlElement>(parse_xml_part(one, "c", budget)));
  ParseLimits events;
  events.max_xml_events = budget.xml_events + budget.xml_events / 2;
  EXPECT_EQ(summary(load_charts(charts_package(), events)),
            (std::vector<std::string>{"ppt/charts/chart1.xml ppt/theme/theme1.xml One #111111",
                                      "ppt/charts/chart1.xml ppt/theme/theme2.xml One #222222"}));
}

}  // namespace
}  // namespace vmq::pptx::load

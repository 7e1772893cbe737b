#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "pptx/load/package_loader.h"
#include "pptx/read/fill/line_reader.h"
#include "pptx/test/xml_test_support.h"
#include "pptx/testing/deck_builder.h"
#include "pptx/write/save_package.h"

namespace vmq::pptx::write {
namespace {

using testing::DeckBuilder;
using testing::package_entry;

constexpr const char* kSlide = "ppt/slides/slide1.xml";
const std::string kNv = "<p:nvSpPr><p:cNvPr id=\"2\" name=\"s\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>";
const std::string kBox = "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9\" cy=\"9\"/></a:xfrm>";

std::string shape(const std::string& properties, const std::string& rest = "") {
  return std::string("<p:sp>") + kNv + "<p:spPr>" + properties + "</p:spPr>" + rest + "</p:sp>";
}

// The shape tree after its group properties, or the error.
std::string patched(const std::string& tree, const ShapeUpdate& update) {
  DeckBuilder deck;
  deck.slide(1, 256, tree);
  auto loaded = load::parse_package(deck.build(), ParseLimits{});
  const PptxPackage package = std::get<PptxPackage>(std::move(loaded));
  SavePlan plan;
  plan.slides.emplace_back(UpdateSlide{kSlide, {UpdateShape{0, update}}});
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) return error->display();
  const std::string slide = *package_entry(std::get<std::vector<uint8_t>>(written), kSlide);
  const size_t start = slide.find("</p:grpSpPr>") + 12;
  return slide.substr(start, slide.find("</p:spTree>") - start);
}

drawingml::ShapeFill red() {
  drawingml::ShapeFill fill;
  fill.type = "solid";
  fill.color = drawingml::ColorValue{};
  fill.color->rgb = "FF0000";
  return fill;
}

TEST(ShapeUpdate, FillsReplaceTheOldFillInPlaceOrGoBeforeTheLine) {
  const std::string geometry = "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  const std::string red_fill = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";
  ShapeUpdate update;
  update.fill = red();
  EXPECT_EQ(patched(shape(kBox + geometry + "<a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill><a:ln/>"), update),
            shape(kBox + geometry + red_fill + "<a:ln/>"));
  EXPECT_EQ(patched(shape(kBox + geometry + "<a:ln/><a:effectLst/>"), update),
            shape(kBox + geometry + red_fill + "<a:ln/><a:effectLst/>"));
  update.fill->type = "pattern";
  EXPECT_EQ(patched(shape(kBox), update), "could not write ppt/slides/slide1.xml: unsupported fill type pattern");
}

TEST(ShapeUpdate, AWidthChangeTouchesOnlyTheWidth) {
  const std::string line =
      "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:prstDash val=\"dash\"/>"
      "<a:tailEnd type=\"triangle\"/><a:extLst/></a:ln>";
  ShapeUpdate update;
  update.outline = read::read_line(testing::parse_ok(line));
  update.outline->width = 25400;
  std::string expected = line;
  expected.replace(expected.find("12700"), 5, "25400");
  EXPECT_EQ(patched(shape(kBox + line), update), shape(kBox + expected));

  update.outline->color->rgb = "00FF00";
  EXPECT_EQ(patched(shape(kBox + line), update),
            shape(kBox + "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:prstDash "
                         "val=\"dash\"/><a:tailEnd type=\"triangle\"/></a:ln>"));

  ShapeUpdate removed;
  removed.outline = drawingml::ShapeOutline{};
  EXPECT_EQ(patched(shape(kBox + "<a:ln w=\"12700\"/>"), removed), shape(kBox + "<a:ln><a:noFill/></a:ln>"));
  EXPECT_EQ(patched(shape(kBox + "<a:effectLst/>"), removed), shape(kBox + "<a:ln><a:noFill/></a:ln><a:effectLst/>"));
}

TEST(ShapeUpdate, AdjustmentsBecomeTheDecksGuideList) {
  ShapeUpdate update;
  update.adjustments_changed = true;
  update.adjust_values = {{"adj", 0.25}, {"adj2", 1e300}, {"adj4", std::nan("")}};
  EXPECT_EQ(patched(shape(kBox + "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd fmla=\"val 1\" name=\"adj3\"/><a:gd "
                                 "fmla=\"val 2\" name=\"adj2\"/></a:avLst></a:prstGeom>"),
                    update),
            shape(kBox + "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd fmla=\"val 2147483647\" name=\"adj2\"/><a:gd "
                         "fmla=\"val 25000\" name=\"adj\"/><a:gd fmla=\"val 0\" name=\"adj4\"/></a:avLst></a:prstGeom>"));
  update.adjust_values = {{"adj", 0.25}};
  EXPECT_EQ(patched(shape(kBox + "<a:prstGeom prst=\"roundRect\"/>"), update),
            shape(kBox + "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd fmla=\"val 25000\" name=\"adj\"/></a:avLst>"
                         "</a:prstGeom>"));
  EXPECT_EQ(patched(shape(kBox + "<a:custGeom/>"), update),
            "could not write ppt/slides/slide1.xml: cannot write adjustments onto a shape without preset geometry");
}

TEST(ShapeUpdate, TransformsAreWrittenWholeWhereTheShapeHadNone) {
  ShapeUpdate moved;
  moved.offset = ShapeOffset{100, -200};
  EXPECT_EQ(patched(shape(""), moved),
            "could not write ppt/slides/slide1.xml: cannot write half a transform onto a shape without one");
  moved.fallback_transform = ShapeTransform{};
  moved.fallback_transform->x = 1;
  moved.fallback_transform->y = 2;
  moved.fallback_transform->width = 300;
  moved.fallback_transform->height = 400;
  moved.fallback_transform->rotation_deg = 90;
  moved.fallback_transform->flip_v = true;
  EXPECT_EQ(patched(shape("<a:prstGeom prst=\"rect\"/>"), moved),
            shape("<a:xfrm flipV=\"1\" rot=\"5400000\"><a:off x=\"100\" y=\"-200\"/><a:ext cx=\"300\" cy=\"400\"/>"
                  "</a:xfrm><a:prstGeom prst=\"rect\"/>"));

  const std::string frame_nv = "<p:nvGraphicFramePr><p:cNvPr id=\"2\" name=\"t\"/><p:cNvGraphicFramePr/><p:nvPr/>"
                               "</p:nvGraphicFramePr>";
  const std::string graphic = "<a:graphic><a:graphicData uri=\"u\"/></a:graphic>";
  ShapeUpdate placed;
  placed.offset = ShapeOffset{5, 6};
  placed.extent = ShapeExtent{7, 8};
  EXPECT_EQ(patched("<p:graphicFrame>" + frame_nv + graphic + "</p:graphicFrame>", placed),
            "<p:graphicFrame>" + frame_nv + "<p:xfrm><a:off x=\"5\" y=\"6\"/><a:ext cx=\"7\" cy=\"8\"/></p:xfrm>" +
                graphic + "</p:graphicFrame>");
  ShapeUpdate filled;
  filled.fill = red();
  EXPECT_EQ(patched("<p:graphicFrame>" + frame_nv + graphic + "</p:graphicFrame>", filled),
            "could not write ppt/slides/slide1.xml: shape has no properties element");
}

TEST(ShapeUpdate, NameVisibilityGeometryRotationAndFlipsLand) {
  const std::string source =
      "<p:sp><p:nvSpPr><p:cNvPr hidden=\"1\" id=\"2\" name=\"old\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm "
      "flipH=\"1\" rot=\"60000\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9\" cy=\"9\"/></a:xfrm><a:prstGeom "
      "prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:sp>";
  ShapeUpdate update;
  update.name = "new";
  update.hidden = false;
  update.geometry = "ellipse";
  update.rotation_deg = 0;
  update.flip_h = false;
  update.flip_v = true;
  EXPECT_EQ(patched(source, update),
            "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"new\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm "
            "flipV=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9\" cy=\"9\"/></a:xfrm><a:prstGeom prst=\"ellipse\">"
            "<a:avLst/></a:prstGeom></p:spPr></p:sp>");
  ShapeUpdate back;
  back.hidden = true;
  back.rotation_deg = 45.5;
  EXPECT_NE(patched(source, back).find("<p:cNvPr hidden=\"1\" id=\"2\" name=\"old\"/>"), std::string::npos);
  EXPECT_NE(patched(source, back).find("rot=\"2730000\""), std::string::npos);
}

ParagraphUpdate text_paragraph(std::optional<uint64_t> source, std::string text) {
  ParagraphUpdate paragraph;
  paragraph.source_index = source;
  paragraph.content_changed = true;
  paragraph.runs.push_back(RunUpdate{{}, std::move(text)});
  return paragraph;
}

TEST(ShapeUpdate, TextBodiesKeepTheirUnchangedParagraphs) {
  const std::string body_start = "<p:txBody><a:bodyPr wrap=\"none\"/><a:lstStyle/>";
  const std::string first = "<a:p><a:r><a:rPr lang=\"en\"/><a:t>one</a:t></a:r></a:p>";
  const std::string second = "<a:p><a:r><a:rPr lang=\"en\"/><a:t>two</a:t></a:r></a:p>";
  const std::string source = shape(kBox, body_start + "\n  " + first + "\n  " + second + "</p:txBody>");
  ShapeUpdate update;
  TextBodyUpdate body;
  ParagraphUpdate reuse;
  reuse.source_index = 0;
  body.paragraphs = {reuse, text_paragraph(1, "two!"), text_paragraph(1, "three")};
  update.text_bodies = {body};
  EXPECT_EQ(patched(source, update),
            shape(kBox, body_start + first + "<a:p><a:r><a:rPr lang=\"en\"/><a:t>two!</a:t></a:r></a:p><a:p><a:r>"
                                     "<a:t>three</a:t></a:r></a:p></p:txBody>"));
  update.text_bodies[0].paragraphs.clear();
  EXPECT_EQ(patched(source, update), shape(kBox, body_start + "<a:p/></p:txBody>"));
  EXPECT_EQ(patched(shape(kBox), update), "could not write ppt/slides/slide1.xml: text target has no body");
}

TEST(ShapeUpdate, ATableCellStoryChangesOnlyItsCell) {
  auto cell = [](const std::string& text, const std::string& attributes = "") {
    const std::string run = text.empty() ? "<a:t/>" : "<a:t>" + text + "</a:t>";
    return "<a:tc" + attributes + "><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r>" + run +
           "</a:r></a:p></a:txBody><a:tcPr/></a:tc>";
  };
  auto frame = [&](const std::string& rows) {
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"2\" name=\"t\"/><p:cNvGraphicFramePr/><p:nvPr/>"
           "</p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9\" cy=\"9\"/></p:xfrm><a:graphic>"
           "<a:graphicData uri=\"u\"><a:tbl><a:tblGrid/>" +
           rows + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  };
  const std::string row0 = "<a:tr h=\"1\">" + cell("a") + cell("b") + cell("c") + "</a:tr>";
  const std::string row1_start = "<a:tr h=\"1\">" + cell("d", " gridSpan=\"2\"") + cell("", " hMerge=\"1\"");
  ShapeUpdate update;
  TextBodyUpdate body;
  body.cell = TableCellAddress{1, 2};
  body.paragraphs = {text_paragraph(0, "F!")};
  update.text_bodies = {body};
  EXPECT_EQ(patched(frame(row0 + row1_start + cell("f") + "</a:tr>"), update),
            frame(row0 + row1_start + cell("F!") + "</a:tr>"));
  update.text_bodies[0].cell = TableCellAddress{2, 0};
  EXPECT_EQ(patched(frame(row0), update), "could not write ppt/slides/slide1.xml: text target has no body");
}

}  // namespace
}  // namespace vmq::pptx::write

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "pptx/load/package_loader.h"
#include "pptx/testing/deck_builder.h"
#include "pptx/write/save_package.h"

namespace vmq::pptx::write {
namespace {

using testing::DeckBuilder;
using testing::package_entry;

constexpr const char* kSlide = "ppt/slides/slide1.xml";

std::string sp(uint32_t id) {
  const std::string n = std::to_string(id);
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + n + "\" name=\"s" + n +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9\" cy=\"9\"/>"
         "</a:xfrm></p:spPr></p:sp>";
}
std::string moved_sp(uint32_t id, int x) {
  std::string shape = sp(id);
  shape.replace(shape.find("<a:off x=\"0\""), 12, "<a:off x=\"" + std::to_string(x) + "\"");
  return shape;
}
std::string cxn(int id) {
  return "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"" + std::to_string(id) +
         "\" name=\"c\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr/></p:cxnSp>";
}
std::string alternate(const std::string& fallback) {
  return "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice "
         "Requires=\"p14\" xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><p:x/></mc:Choice>"
         "<mc:Fallback>" +
         fallback + "</mc:Fallback></mc:AlternateContent>";
}

NewShapeSpec round_rect() {
  NewShapeSpec spec;
  spec.name = "N";
  spec.geometry = "roundRect";
  spec.x = 1;
  spec.y = 2;
  spec.width = 3;
  spec.height = 4;
  spec.adjust_values = {{"adj", 0.16667}};
  return spec;
}
std::string round_rect_xml(int id) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) +
         "\" name=\"N\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" "
         "cy=\"4\"/></a:xfrm><a:prstGeom prst=\"roundRect\"><a:avLst><a:gd fmla=\"val 16667\" name=\"adj\"/>"
         "</a:avLst></a:prstGeom></p:spPr></p:sp>";
}

UpdateShape moved(uint64_t index, int x) {
  ShapeUpdate update;
  update.offset = ShapeOffset{x, 0};
  return UpdateShape{index, update};
}

struct Outcome {
  std::string tree;  // the shape tree after its group properties
  std::string error;
};

Outcome save_tree(const std::string& tree, std::vector<ShapePatch> patches, bool with_connectors = true) {
  DeckBuilder deck;
  deck.slide(1, 256, tree);
  auto loaded = load::parse_package(deck.build(), ParseLimits{});
  PptxPackage package = std::get<PptxPackage>(std::move(loaded));
  package.shape_elements = with_connectors ? ShapeElementCounts::WithConnectors : ShapeElementCounts::WithoutConnectors;
  SavePlan plan;
  plan.slides.emplace_back(UpdateSlide{kSlide, std::move(patches)});
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) return {"", error->display()};
  const std::string slide = *package_entry(std::get<std::vector<uint8_t>>(written), kSlide);
  const size_t start = slide.find("</p:grpSpPr>") + 12;
  return {slide.substr(start, slide.find("</p:spTree>") - start), ""};
}

TEST(ShapeTree, ShapesComeInTheNewOrderAndOtherChildrenKeepTheirPlace) {
  const std::string a = sp(2), b = sp(3), x = "<p:custDataLst/>", ext = "<p:extLst/>";
  struct Case {
    const char* label;
    std::string tree;
    std::vector<ShapePatch> patches;
    std::string expected;
  };
  const Case cases[] = {
      {"kept in order", a + x + b + ext, {KeepShape{0}, KeepShape{1}}, a + x + b + ext},
      {"swapped", a + x + b + ext, {KeepShape{1}, KeepShape{0}}, x + b + a + ext},
      {"deleted", a + x + b, {KeepShape{1}}, x + b},
      {"new between two kept", a + x + b, {KeepShape{0}, InsertShape{round_rect()}, KeepShape{1}},
       a + round_rect_xml(4) + x + b},
      {"new after every kept shape", a + x + ext, {KeepShape{0}, InsertShape{round_rect()}},
       a + x + round_rect_xml(3) + ext},
      {"only new shapes", ext, {InsertShape{round_rect()}, InsertShape{round_rect()}},
       round_rect_xml(2) + round_rect_xml(3) + ext},
      {"moving a later shape changes only it", a + b, {KeepShape{0}, moved(1, 5)}, a + moved_sp(3, 5)},
  };
  for (const Case& c : cases) {
    const Outcome out = save_tree(c.tree, c.patches);
    EXPECT_EQ(out.error, "") << c.label;
    EXPECT_EQ(out.tree, c.expected) << c.label;
  }
}

TEST(ShapeTree, AlternateContentAndConnectorSlotsNumberAsTheReaderDid) {
  const std::string a = sp(2), b = sp(3), c = sp(4), d = sp(5);
  struct Case {
    const char* label;
    bool with_connectors;
    std::string tree;
    std::vector<ShapePatch> patches;
    std::string expected;
  };
  const Case cases[] = {
      {"a later shape moves alone", true, a + alternate(b + c) + d,
       {KeepShape{0}, KeepShape{1}, KeepShape{2}, moved(3, 7)}, a + alternate(b + c) + moved_sp(5, 7)},
      {"a shape inside moves inside", false, a + alternate(b + c) + d,
       {KeepShape{0}, KeepShape{1}, moved(2, 7), KeepShape{3}}, a + alternate(b + moved_sp(4, 7)) + d},
      {"one of two deleted inside", true, a + alternate(b + c) + d, {KeepShape{0}, moved(2, 7), KeepShape{3}},
       a + alternate(moved_sp(4, 7)) + d},
      {"the lone shape inside deleted", true, a + alternate(b) + d, {KeepShape{0}, KeepShape{2}}, a + d},
      {"connectors not counted", false, a + cxn(9) + b, {KeepShape{1}}, cxn(9) + b},
      {"connectors counted", true, a + cxn(9) + b, {KeepShape{2}, KeepShape{1}}, b + cxn(9)},
  };
  for (const Case& k : cases) {
    const Outcome out = save_tree(k.tree, k.patches, k.with_connectors);
    EXPECT_EQ(out.error, "") << k.label;
    EXPECT_EQ(out.tree, k.expected) << k.label;
  }
}

TEST(ShapeTree, EntriesThatNameNoShapeFail) {
  const std::string tree = sp(2) + alternate(sp(3)) + sp(4);
  const std::string prefix = "could not write ppt/slides/slide1.xml: ";
  EXPECT_EQ(save_tree(tree, {KeepShape{3}}).error, prefix + "shape index 3 is not available");
  EXPECT_EQ(save_tree(tree, {KeepShape{0}, KeepShape{0}}).error, prefix + "shape index 0 was already written");
  // The block was passed as an ordinary child on the way to the later shape.
  EXPECT_EQ(save_tree(tree, {KeepShape{2}, KeepShape{1}}).error, prefix + "shape index 1 was already written");
}

TEST(ShapeTree, ShapeIdsRunOutAfterTheLastOne) {
  const Outcome last = save_tree(sp(4294967294), {KeepShape{0}, InsertShape{round_rect()}});
  EXPECT_EQ(last.error, "");
  EXPECT_NE(last.tree.find("id=\"4294967295\""), std::string::npos);
  EXPECT_EQ(save_tree(sp(4294967294), {KeepShape{0}, InsertShape{round_rect()}, InsertShape{round_rect()}}).error,
            "could not write ppt/slides/slide1.xml: the shape id space is exhausted");
  NewShapeSpec group = round_rect();
  group.geometry = "group";
  EXPECT_EQ(save_tree(sp(2), {InsertShape{group}}).error,
            "could not write ppt/slides/slide1.xml: unsupported geometry group for a new shape");
}

}  // namespace
}  // namespace vmq::pptx::write

// Loads run on their callers' threads: several callers loading at once each
// get the package a lone load gives, and a broken part anywhere in the slide,
// master, layout and theme stages (or the single parts read after them)
// fails the load with that part's error.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

std::string outcome(const opc::PackageResult<PptxPackage>& result) {
  if (const auto* error = std::get_if<opc::PackageError>(&result)) return "error: " + error->display();
  return package_to_json(std::get<PptxPackage>(result));
}

std::string text_shape(int id, int paragraphs) {
  std::string body = "<p:txBody><a:bodyPr/>";
  for (int p = 0; p < paragraphs; ++p) body += "<a:p><a:r><a:t>t" + std::to_string(id * 10 + p) + "</a:t></a:r></a:p>";
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"S\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
         "<p:spPr/>" + body + "</p:txBody></p:sp>";
}

std::string theme_xml(const std::string& name, const std::string& accent) {
  return "<a:theme xmlns:a=\"a\" name=\"" + name + "\"><a:themeElements><a:clrScheme name=\"c\"><a:accent1>"
         "<a:srgbClr val=\"" + accent + "\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
}

// Slides of uneven sizes, two masters the presentation names, each naming
// its layouts and a theme, plus a layout and a theme nobody names.
testing::PackageBuilder family_deck(int slides) {
  std::string ids;
  std::vector<std::string> presentation_rels;
  for (int i = 1; i <= slides; ++i) {
    ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    presentation_rels.push_back(rel("rId" + std::to_string(i), "slide", "slides/slide" + std::to_string(i) + ".xml"));
  }
  for (int m = 1; m <= 2; ++m) {
    presentation_rels.push_back(rel("rM" + std::to_string(m), "slideMaster",
                                    "slideMasters/slideMaster" + std::to_string(m) + ".xml"));
  }
  auto builder = minimal_package(ids, rels_part(presentation_rels));
  // Master 2 is named first.
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst>"
              "<p:sldMasterId id=\"2147483649\" r:id=\"rM2\"/><p:sldMasterId id=\"2147483648\" r:id=\"rM1\"/>"
              "</p:sldMasterIdLst><p:sldIdLst>" +
                  ids + "</p:sldIdLst></p:presentation>");
  for (int i = 1; i <= slides; ++i) {
    std::string tree;
    for (int shape = 0; shape < 1 + (i * 7) % 9; ++shape) tree += text_shape(2 + shape, 1 + (i + shape) % 4);
    const std::string name = "slide" + std::to_string(i) + ".xml";
    builder.set("ppt/slides/" + name, slide_xml("", tree));
    builder.set("ppt/slides/_rels/" + name + ".rels",
                rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(1 + i % 4) + ".xml")}));
  }
  for (int m = 1; m <= 2; ++m) {
    const std::string name = "slideMaster" + std::to_string(m) + ".xml";
    builder.set("ppt/slideMasters/" + name,
                "<p:sldMaster xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>" + text_shape(2, 1 + m) +
                    "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\"/></p:sldMaster>");
    // Master 2 names its layouts in reverse, and a theme master 1 names too.
    const int first = m == 1 ? 1 : 4, second = m == 1 ? 2 : 3;
    builder.set("ppt/slideMasters/_rels/" + name + ".rels",
                rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(first) + ".xml"),
                           rel("rId2", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(second) + ".xml"),
                           rel("rId3", "theme", "../theme/theme" + std::to_string(m == 1 ? 2 : 1) + ".xml")}));
  }
  for (int l = 1; l <= 5; ++l) {
    builder.set("ppt/slideLayouts/slideLayout" + std::to_string(l) + ".xml",
                "<p:sldLayout xmlns:p=\"p\" xmlns:a=\"a\" type=\"obj\"><p:cSld><p:spTree>" + text_shape(2, l) +
                    "</p:spTree></p:cSld></p:sldLayout>");
  }
  for (int t = 1; t <= 3; ++t)
    builder.set("ppt/theme/theme" + std::to_string(t) + ".xml", theme_xml("T" + std::to_string(t), "00000" + std::to_string(t)));
  // A single part read after the slide parts.
  builder.set("ppt/tableStyles.xml",
              "<a:tblStyleLst xmlns:a=\"a\" def=\"{D}\"><a:tblStyle styleId=\"{D}\" styleName=\"S\">"
              "<a:wholeTbl><a:tcTxStyle b=\"on\"/></a:wholeTbl></a:tblStyle></a:tblStyleLst>");
  return builder;
}

TEST(LoadCallers, MastersLayoutsAndThemesOfEveryStageAreRead) {
  for (int slides : {1, 9}) {
    const std::string loaded = outcome(parse_package(family_deck(slides).build(), ParseLimits{}));
    ASSERT_FALSE(loaded.starts_with("error")) << loaded;
    for (const char* theme : {"\"T1\"", "\"T2\"", "\"T3\""}) EXPECT_NE(loaded.find(theme), std::string::npos) << theme;
    EXPECT_NE(loaded.find("slideLayout5.xml"), std::string::npos);
  }
}

TEST(LoadCallers, BrokenPartsFailTheLoadNamingThePart) {
  struct Broken {
    const char* part;
    const char* content;  // null removes the part
    const char* named = nullptr;  // the part the error names, when not this one
  };
  for (const Broken& broken : {Broken{"ppt/theme/theme2.xml", "<a:theme"}, Broken{"ppt/slideLayouts/slideLayout4.xml", nullptr},
                               Broken{"ppt/slideMasters/slideMaster2.xml", "<p:sldMaster xmlns:p=\"p\"><p:cSld>"},
                               Broken{"ppt/slides/slide20.xml", "<p:sld"},
                               Broken{"ppt/slides/_rels/slide7.xml.rels", "<Relationships"},
                               Broken{"ppt/tableStyles.xml", "<a:tblStyleLst xmlns:a=\"a\">"},
                               Broken{"[Content_Types].xml", "<Types><Default Extension=\"xml\"></Types>"},
                               Broken{"ppt/slides/_rels/slide9.xml.rels",
                                      "<Relationships><Relationship Id=\"rId1\" Type=\"t\" "
                                      "Target=\"../../../x.xml\"/></Relationships>",
                                      "ppt/slides/slide9.xml"}}) {
    auto builder = family_deck(20);
    if (broken.content)
      builder.set(broken.part, broken.content);
    else
      builder.remove(broken.part);
    const std::vector<uint8_t> bytes = builder.build();
    const std::string got = outcome(parse_package(bytes, ParseLimits{}));
    ASSERT_TRUE(got.starts_with("error")) << broken.part << ": " << got;
    EXPECT_NE(got.find(broken.named ? broken.named : broken.part), std::string::npos) << got;
  }
}

TEST(LoadCallers, LoadsOnSeveralThreadsAtOnceGiveTheirOwnPackages) {
  const std::vector<uint8_t> small = family_deck(3).build();
  const std::vector<uint8_t> large = family_deck(30).build();
  const std::string small_alone = outcome(parse_package(small, ParseLimits{}));
  const std::string large_alone = outcome(parse_package(large, ParseLimits{}));
  std::atomic<int> mismatches{0};
  std::vector<std::thread> loaders;
  for (int loader = 0; loader < 6; ++loader) {
    loaders.emplace_back([&, loader] {
      for (int round = 0; round < 3; ++round) {
        const bool use_large = (loader + round) % 2 == 0;
        const std::string got = outcome(parse_package(use_large ? large : small, ParseLimits{}));
        if (got != (use_large ? large_alone : small_alone)) mismatches.fetch_add(1);
      }
    });
  }
  for (std::thread& loader : loaders) loader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace vmq::pptx::load

// What the content readers give the loaded package: shapes, backgrounds,
// text styles, theme format schemes and background pictures, and comments.
#include <gtest/gtest.h>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::PackageBuilder;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

// Hands out a reference into the variant, so the result must be a named local that outlives it. On
// a load error the message is recorded first and std::get then throws std::bad_variant_access,
// which ends the test instead of letting it read a package that does not exist.
const PptxPackage& loaded(const opc::PackageResult<PptxPackage>& result) {
  if (const auto* error = std::get_if<opc::PackageError>(&result)) ADD_FAILURE() << error->display();
  return std::get<PptxPackage>(result);
}

opc::PackageResult<PptxPackage> load(const PackageBuilder& builder, const ParseLimits& limits = {}) {
  std::vector<uint8_t> bytes = builder.build();
  return parse_package(bytes, limits);
}

// The fragment declares no namespaces and leans on the root around it to bind p and a. Its id 2
// and name Title are what the shape and locator tests look for.
constexpr const char* kTextShape =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/>"
    "<p:txBody><a:bodyPr/><a:p><a:r><a:t>Hello</a:t></a:r></a:p></p:txBody></p:sp>";

// One slide on one layout of one master with one theme; the parts are
// filled in by each test.
PackageBuilder deck(const std::string& slide, const std::string& master, const std::string& theme) {
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/>",
      rels_part({rel("rId1", "slideMaster", "slideMasters/slideMaster1.xml"), rel("rId2", "slide", "slides/slide1.xml"),
                 rel("rId3", "commentAuthors", "commentAuthors.xml")}));
  // Takes the place of the presentation part from minimal_package, since the deck also needs a
  // master list and default text styles; the slide entry is therefore repeated. defPPr feeds
  // default_text_paragraph, and lvl2pPr lands at index 1 of default_text_style.
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\" xmlns:a=\"a\"><p:sldMasterIdLst><p:sldMasterId "
              "r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"
              "<p:defaultTextStyle><a:defPPr algn=\"ctr\"/><a:lvl2pPr marL=\"457200\"/></p:defaultTextStyle>"
              "</p:presentation>");
  builder.set("ppt/slides/slide1.xml", slide);
  // Relationship ids count only within their own part: rId1 is the layout here but the master in
  // the presentation. The slide background finds its picture through rId2.
  builder.set("ppt/slides/_rels/slide1.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId2", "image", "../media/image1.png"), rel("rId3", "comments", "../comments/comment1.xml")}));
  // Maps bg1 to lt1, which is the default anyway, to tell an override that is present but empty
  // from one that is missing.
  builder.set("ppt/slideLayouts/slideLayout1.xml",
              "<p:sldLayout xmlns:p=\"p\"><p:clrMapOvr><p:overrideClrMapping bg1=\"lt1\"/></p:clrMapOvr></p:sldLayout>");
  builder.set("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
              rels_part({rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")}));
  builder.set("ppt/slideMasters/slideMaster1.xml", master);
  builder.set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId2", "theme", "../theme/theme1.xml")}));
  builder.set("ppt/theme/theme1.xml", theme);
  // Only the theme knows rId7, so the background picture in kTheme is found only if the id is
  // looked up among the theme's own relationships, not the slide's.
  builder.set("ppt/theme/_rels/theme1.xml.rels", rels_part({rel("rId7", "image", "../media/image1.png")}));
  // Plain letters, not an image; the tests still expect a picture from them, so the load must not
  // depend on decoding the bytes.
  builder.set("ppt/media/image1.png", "png");
  builder.set("ppt/comments/comment1.xml",
              "<p:cmLst xmlns:p=\"p\"><p:cm authorId=\"0\" idx=\"1\"><p:pos x=\"1\" y=\"2\"/><p:text>Note</p:text>"
              "</p:cm></p:cmLst>");
  builder.set("ppt/commentAuthors.xml",
              "<p:cmAuthorLst xmlns:p=\"p\"><p:cmAuthor id=\"0\" name=\"Ann\" initials=\"A\" lastIdx=\"1\" "
              "clrIdx=\"0\"/></p:cmAuthorLst>");
  return builder;
}

const std::string kSlide =
    "<p:sld xmlns:p=\"p\" xmlns:a=\"a\" xmlns:r=\"r\"><p:cSld name=\"First\"><p:bg><p:bgPr><a:blipFill><a:blip "
    "r:embed=\"rId2\"/></a:blipFill></p:bgPr></p:bg><p:spTree>" +
    std::string(kTextShape) + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
// Title has one level, body only its third and other none, which covers the rule that one given
// level yields a full nine-entry list and no level yields an empty one. The connector is the only
// shape outside the slide.
const std::string kMaster =
    "<p:sldMaster xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/>"
    "</p:bgRef></p:bg><p:spTree><p:cxnSp/></p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\"/>"
    "<p:txStyles><p:titleStyle><a:lvl1pPr algn=\"l\"/></p:titleStyle><p:bodyStyle><a:lvl3pPr/></p:bodyStyle>"
    "<p:otherStyle/></p:txStyles></p:sldMaster>";
// The extension list sits among the line styles and the picture is the second background fill, so
// both index 1 slots show whether entries keep their place.
const std::string kTheme =
    "<a:theme xmlns:a=\"a\" xmlns:r=\"r\" name=\"T\"><a:themeElements><a:fmtScheme><a:fillStyleLst><a:solidFill/>"
    "</a:fillStyleLst><a:lnStyleLst><a:ln w=\"9525\"/><a:extLst/></a:lnStyleLst><a:bgFillStyleLst><a:solidFill/>"
    "<a:blipFill><a:blip r:embed=\"rId7\"/></a:blipFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements>"
    "</a:theme>";

TEST(LoadContent, SlidesLayoutsAndMastersCarryTheirContent) {
  auto result = load(deck(kSlide, kMaster, kTheme));
  const PptxPackage& package = loaded(result);
  ASSERT_EQ(package.slides.size(), 1u);
  const Slide& slide = package.slides[0];
  EXPECT_EQ(slide.name, "First");
  ASSERT_EQ(slide.shapes.size(), 1u);
  EXPECT_EQ(slide.shapes[0].header().name, "Title");
  ASSERT_TRUE(slide.background.picture);
  EXPECT_FALSE(slide.color_map_override);  // masterClrMapping keeps the master's map

  ASSERT_EQ(package.layouts.size(), 1u);
  ASSERT_TRUE(package.layouts[0].color_map_override);
  EXPECT_TRUE(package.layouts[0].color_map_override->empty());  // present, though it restates the default

  ASSERT_EQ(package.masters.size(), 1u);
  const SlideMaster& master = package.masters[0];
  // A theme reference keeps both forms: the index 1001 as written and a fill of type theme, so
  // code that reads only the fill still sees that there is one.
  ASSERT_TRUE(master.background.reference);
  EXPECT_EQ(master.background.reference->index, 1001u);
  ASSERT_TRUE(master.background.fill);
  EXPECT_EQ(master.background.fill->type, "theme");
  EXPECT_EQ(master.shapes.size(), 1u);
  EXPECT_TRUE(master.color_map.empty());
  ASSERT_EQ(master.text_styles.title.size(), 9u);
  EXPECT_EQ(master.text_styles.title[0].alignment, "l");
  EXPECT_EQ(master.text_styles.body.size(), 9u);
  EXPECT_TRUE(master.text_styles.other.empty());
  // The only connector sits on the master.
  EXPECT_EQ(package.shape_elements, ShapeElementCounts::WithConnectors);

  ASSERT_EQ(package.presentation.default_text_style.size(), 9u);
  EXPECT_EQ(package.presentation.default_text_style[1].margin_left, 457200);
  ASSERT_TRUE(package.presentation.default_text_paragraph);
  EXPECT_EQ(package.presentation.default_text_paragraph->alignment, "ctr");
}

TEST(LoadContent, ShapeLocatorsPerSlide) {
  auto result = load(deck(kSlide, kMaster, kTheme));
  const PptxPackage& package = loaded(result);
  ASSERT_EQ(package.shape_locators.size(), 1u);
  const ShapeSourceIndex& index = package.shape_locators.at("ppt/slides/slide1.xml");
  ASSERT_EQ(index.shapes.size(), 1u);
  // "cSld" is the root's first element, "spTree" follows "bg" inside it.
  EXPECT_EQ(index.shapes[0].path, (ElementPath{0, 1, 0}));
  EXPECT_EQ(index.shapes[0].element, "p:sp");
  EXPECT_EQ(index.shapes[0].id, 2u);

  // A slide without any content still gets an entry, equal to a default-built index, so a lookup
  // by slide path need not treat it as a special case.
  auto bare = load(deck("<p:sld xmlns:p=\"p\"/>", kMaster, kTheme));
  const PptxPackage& without = loaded(bare);
  ASSERT_TRUE(without.shape_locators.contains("ppt/slides/slide1.xml"));
  EXPECT_EQ(without.shape_locators.at("ppt/slides/slide1.xml"), ShapeSourceIndex{});
}

TEST(LoadContent, ThemeFormatSchemeKeepsPositions) {
  auto result = load(deck(kSlide, kMaster, kTheme));
  const ThemePart& theme = loaded(result).themes.at(0);
  EXPECT_EQ(theme.theme.name, "T");
  ASSERT_EQ(theme.format_scheme.lines.size(), 2u);
  EXPECT_EQ(theme.format_scheme.lines[0]->width, 9525.0);
  // extLst is no line, yet it holds its slot as an empty value; dropping it would shift the index
  // of whatever follows.
  EXPECT_FALSE(theme.format_scheme.lines[1]);
  ASSERT_EQ(theme.format_scheme.background_fills.size(), 2u);
  // Runs parallel to background_fills: slot 0 is the solid fill and stays empty, slot 1 holds the
  // picture.
  ASSERT_EQ(theme.background_pictures.size(), 2u);
  EXPECT_FALSE(theme.background_pictures[0]);
  EXPECT_TRUE(theme.background_pictures[1]);

  // Without a picture among the background fills the list is empty.
  std::string plain = kTheme;
  // The length is taken from the same literal that kTheme contains, so exactly the picture fill is
  // cut out. Two fills remain, yet the list must be empty rather than hold two empty slots.
  plain.replace(plain.find("<a:blipFill>"), std::string("<a:blipFill><a:blip r:embed=\"rId7\"/></a:blipFill>").size(),
                "<a:solidFill/>");
  auto without = load(deck(kSlide, kMaster, plain));
  EXPECT_TRUE(loaded(without).themes.at(0).background_pictures.empty());
}

TEST(LoadContent, CommentsAreHookedIn) {
  auto result = load(deck(kSlide, kMaster, kTheme));
  const PptxPackage& package = loaded(result);
  EXPECT_EQ(package.comment_flavor, CommentFlavor::Legacy);
  ASSERT_EQ(package.comments.size(), 1u);
  EXPECT_EQ(package.comments[0].text, "Note");
  // The comment part does not name its slide; the path comes from the slide's relationship to it.
  EXPECT_EQ(package.comments[0].slide_part_path, "ppt/slides/slide1.xml");
  ASSERT_EQ(package.comment_authors.size(), 1u);
  EXPECT_EQ(package.comment_authors[0].name, "Ann");

  ParseLimits limits;
  limits.max_comments = 1;  // the comment fits, its author does not
  // Comments and authors share one count: the comment brings it to 1, the author would make 2, so
  // the error names the authors part.
  auto refused = load(deck(kSlide, kMaster, kTheme), limits);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(refused));
  EXPECT_EQ(std::get<opc::PackageError>(refused).display(),
            "PPTX resource limit comments exceeded in ppt/commentAuthors.xml");
}

TEST(LoadContent, ShapeLimitsArePackageWide) {
  // One shape on the slide, one connector on the master: two in all.
  ParseLimits limits;
  limits.max_shapes = 2;
  EXPECT_TRUE(std::holds_alternative<PptxPackage>(load(deck(kSlide, kMaster, kTheme), limits)));
  // The slide uses up the single shape, so the master's connector is the one refused; this fixes
  // that slides are read before masters.
  limits.max_shapes = 1;
  auto refused = load(deck(kSlide, kMaster, kTheme), limits);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(refused));
  EXPECT_EQ(std::get<opc::PackageError>(refused).display(),
            "PPTX resource limit shapes exceeded in ppt/slideMasters/slideMaster1.xml");
}

}  // namespace
}  // namespace vmq::pptx::load

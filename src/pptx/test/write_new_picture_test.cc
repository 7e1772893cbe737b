/*
 * Runs pictures through a complete save: DeckBuilder makes the package bytes, parse_package loads
 * them, and a SavePlan with patches for slide 1 goes to save_package. The resulting archive is
 * then read entry by entry, to see that media parts, relationships, content types and slide XML
 * agree with each other. New names and ids depend on what the deck already holds, so the decks are
 * set up with parts and ids that stand in the way.
 */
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

// Only the content type varies between cases. No position is set, which is why the expected XML
// has its offset at 0, 0.
NewShapeSpec picture(std::string content_type) {
  NewShapeSpec spec;
  spec.name = "Picture";
  spec.picture_bytes = opc::SharedBytes(std::string("image bytes"));
  spec.content_type = std::move(content_type);
  spec.width = 10;
  spec.height = 20;
  return spec;
}

struct Saved {
  std::vector<uint8_t> bytes;
  std::string error;
  std::string entry(const std::string& name) const { return package_entry(bytes, name).value_or("<none>"); }
};

// The deck is taken by value, so a test can save the same one repeatedly and each call starts from
// the unsaved state. Every spec becomes an insertion, and a package that does not load makes
// std::get throw.
Saved save_pictures(DeckBuilder deck, std::vector<NewShapeSpec> specs) {
  auto loaded = load::parse_package(deck.build(), ParseLimits{});
  const PptxPackage package = std::get<PptxPackage>(std::move(loaded));
  SavePlan plan;
  std::vector<ShapePatch> patches;
  for (NewShapeSpec& spec : specs) patches.emplace_back(InsertShape{std::move(spec)});
  plan.slides.emplace_back(UpdateSlide{"ppt/slides/slide1.xml", std::move(patches)});
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) return {{}, error->display()};
  return {std::get<std::vector<uint8_t>>(std::move(written)), ""};
}

TEST(NewPicture, MediaPartsTakeFreeNamesPerExtension) {
  DeckBuilder deck;
  // An image already holds rId3 and image1.png. The new PNGs therefore get image2 and image3, with
  // ids rId2 and rId4, filling the gap and then stepping over the taken id.
  deck.slide(1, 256, "", {{"rId3", "image", "../media/image1.png"}});
  deck.part("ppt/media/image1.png", "old");
  const Saved out = save_pictures(deck, {picture("image/png"), picture("image/png"), picture("image/jpg")});
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.entry("ppt/media/image2.png"), "image bytes");
  EXPECT_EQ(out.entry("ppt/media/image3.png"), "image bytes");
  // Numbers are counted separately for each extension, so the JPEG starts at 1 although image1.png
  // exists.
  EXPECT_EQ(out.entry("ppt/media/image1.jpeg"), "image bytes");
  const std::string rels = out.entry("ppt/slides/_rels/slide1.xml.rels");
  EXPECT_NE(rels.find("<Relationship Id=\"rId2\" Target=\"../media/image2.png\" Type=\"http://schemas.openxmlformats."
                      "org/officeDocument/2006/relationships/image\"/>"),
            std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId4\" Target=\"../media/image3.png\""), std::string::npos);
  // PNG is covered by the package's Default; JPEG gains one of its own.
  const std::string types = out.entry("[Content_Types].xml");
  // The extension is normalised to "jpeg", while the content type stays as the caller spelled it.
  EXPECT_NE(types.find("<Default ContentType=\"image/jpg\" Extension=\"jpeg\"/>"), std::string::npos);
  // The part name must not occur at all, because an Override would repeat what the Default already
  // says.
  EXPECT_EQ(types.find("image2.png"), std::string::npos);
  const std::string slide = out.entry("ppt/slides/slide1.xml");
  EXPECT_NE(slide.find("<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Picture\"/><p:cNvPicPr><a:picLocks "
                       "noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/>"
                       "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
                       "<a:ext cx=\"10\" cy=\"20\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
                       "</p:spPr></p:pic>"),
            std::string::npos);
  // Shape ids run on from 2, so the last of the three pictures gets 4.
  EXPECT_NE(slide.find("<p:cNvPr id=\"4\" name=\"Picture\"/>"), std::string::npos);
}

TEST(NewPicture, ADefaultOfAnotherTypeGetsAnOverrideAndUnknownTypesFail) {
  DeckBuilder deck;
  deck.slide(1, 256, "");
  deck.part("ppt/media/x.jpeg", "x", "");
  Saved out = save_pictures(deck, {picture("image/gif")});
  ASSERT_EQ(out.error, "");
  EXPECT_NE(out.entry("[Content_Types].xml").find("<Default ContentType=\"image/gif\" Extension=\"gif\"/>"),
            std::string::npos);
  // Content types are matched with regard to case, so the upper-case spelling is refused. An
  // unsupported type fails the whole save, and no bytes are returned.
  out = save_pictures(deck, {picture("IMAGE/PNG")});
  EXPECT_EQ(out.error, "could not write media: unsupported image type IMAGE/PNG");
  out = save_pictures(deck, {picture("image/x-icon")});
  EXPECT_EQ(out.error, "could not write media: unsupported image type image/x-icon");
}

// New bytes for a kept picture: a media part of its own, the blip pointed
// at it; the old image, which another picture still shows, stays.
TEST(NewPicture, AKeptPictureGivenNewBytesPointsAtANewMediaPart) {
  DeckBuilder deck;
  std::string svg_picture = testing::picture_shape(3, "Drawn", "rIdB");
  const std::string extension =
      "<a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\"><asvg:svgBlip xmlns:asvg=\"http://schemas."
      "microsoft.com/office/drawing/2016/SVG/main\" r:embed=\"rIdS\"/></a:ext></a:extLst>";
  // Replaces the three characters that close the blip tag, so that the tag stays open and can hold
  // the extension list. This relies on picture_shape putting <a:stretch> right after the blip;
  // otherwise find gives npos and replace throws.
  svg_picture.replace(svg_picture.find("\"/><a:stretch>"), 3, "\">" + extension + "</a:blip>");
  deck.slide(1, 256, testing::picture_shape(2, "Photo", "rIdA") + svg_picture,
             {{"rIdA", "image", "../media/image1.png"}, {"rIdB", "image", "../media/image1.png"},
              {"rIdS", "image", "../media/drawn.svg"}});
  deck.part("ppt/media/image1.png", "old");
  deck.part("ppt/media/drawn.svg", "<svg/>", "image/svg+xml");
  auto loaded = load::parse_package(deck.build(), ParseLimits{});
  ASSERT_TRUE(std::holds_alternative<PptxPackage>(loaded)) << std::get<opc::PackageError>(loaded).display();
  const PptxPackage package = std::get<PptxPackage>(std::move(loaded));
  // The patches address shapes by zero-based position, not by shape id: 0 is "Photo" with id 2,
  // and 1 is "Drawn" with id 3. Only the media is set in the update, so the name and the other
  // properties have to come through unchanged.
  auto save_with = [&](std::string content_type) -> Saved {
    ShapeUpdate update;
    update.media = PictureMedia{std::move(content_type), opc::SharedBytes(std::string("new bytes"))};
    SavePlan plan;
    std::vector<ShapePatch> patches;
    patches.emplace_back(KeepShape{0});
    patches.emplace_back(UpdateShape{1, update});
    plan.slides.emplace_back(UpdateSlide{"ppt/slides/slide1.xml", std::move(patches)});
    auto written = save_package(package, plan);
    if (auto* error = std::get_if<opc::PackageError>(&written)) return {{}, error->display()};
    return {std::get<std::vector<uint8_t>>(std::move(written)), ""};
  };
  const Saved out = save_with("image/png");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.entry("ppt/media/image1.png"), "old");
  EXPECT_EQ(out.entry("ppt/media/image2.png"), "new bytes");
  // The layout keeps rId1. Ids such as rIdA have no number and block nothing, so the new image
  // takes rId2.
  EXPECT_NE(out.entry("ppt/slides/_rels/slide1.xml.rels").find("Id=\"rId1\" Target=\"../slideLayouts"),
            std::string::npos);
  EXPECT_NE(out.entry("ppt/slides/_rels/slide1.xml.rels").find("Id=\"rId2\" Target=\"../media/image2.png\""),
            std::string::npos);
  const std::string slide = out.entry("ppt/slides/slide1.xml");
  EXPECT_NE(slide.find(testing::picture_shape(2, "Photo", "rIdA")), std::string::npos);
  // Matching the plain picture markup shows that the SVG extension is gone as well as the id
  // changed. If it stayed, a reader that prefers SVG would go on showing the old drawing.
  EXPECT_NE(slide.find(testing::picture_shape(3, "Drawn", "rId2")), std::string::npos) << slide;
  EXPECT_EQ(save_with("image/x-icon").error, "could not write media: unsupported image type image/x-icon");
}

}  // namespace
}  // namespace vmq::pptx::write

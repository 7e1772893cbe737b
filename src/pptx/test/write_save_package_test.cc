/*
 * Tests saving a deck from end to end: DeckBuilder makes a package in memory, load parses it,
 * save_package writes it by a SavePlan, and the entries of the result are inspected or loaded
 * again. The plan's slide list gives the new order, and a slide it does not name is deleted along
 * with the parts only that slide needs. Many checks compare raw compressed entries to show that
 * untouched parts are carried over byte for byte. The last test works on a SaveState directly
 * instead of saving.
 */
#include <gtest/gtest.h>

#include <variant>

#include "opc/package/package_entries.h"
#include "opc/zip/zip_archive.h"
#include "pptx/load/package_loader.h"
#include "pptx/testing/deck_builder.h"
#include "pptx/write/related_parts.h"
#include "pptx/write/save_package.h"

namespace vmq::pptx::write {
namespace {

using testing::DeckBuilder;
using testing::package_entry;
using testing::package_entry_names;
using testing::picture_shape;
using testing::text_shape;

// On a parse error the message is recorded first; std::get then throws, so no test goes on without
// a package.
PptxPackage load(const std::vector<uint8_t>& bytes) {
  auto loaded = load::parse_package(bytes, ParseLimits{});
  if (auto* error = std::get_if<opc::PackageError>(&loaded)) ADD_FAILURE() << error->display();
  return std::get<PptxPackage>(std::move(loaded));
}

// ADD_FAILURE does not stop a test, so after a failed save the caller goes on with an empty byte
// vector.
std::vector<uint8_t> saved(const PptxPackage& package, const SavePlan& plan) {
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) {
    ADD_FAILURE() << error->display();
    return {};
  }
  return std::get<std::vector<uint8_t>>(std::move(written));
}

// A save that succeeds returns "<saved>", so a test expecting an error shows plainly that none
// came.
std::string failure(const PptxPackage& package, const SavePlan& plan) {
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) return error->display();
  return "<saved>";
}

// Lists the slides in presentation order with nothing else changed; tests append to it to add a
// slide at the end.
SavePlan keep_all(const PptxPackage& package) {
  SavePlan plan;
  for (const SlideReference& reference : package.presentation.slides) plan.slides.emplace_back(KeepSlide{reference.part_path});
  return plan;
}

// A missing entry counts as not containing the text, so an EXPECT_FALSE on this also holds when
// the entry itself is absent.
bool contains(const std::optional<std::string>& text, const std::string& piece) {
  return text && text->find(piece) != std::string::npos;
}

// The raw (compressed) entry bytes of a package, by name.
std::string raw_entry(const std::vector<uint8_t>& package, const std::string& name) {
  // Comparing compressed bytes is stricter than comparing content: the same XML packed in another
  // way would differ.
  auto archive = opc::zip::ZipArchive::open(package);
  const auto& zip = std::get<opc::zip::ZipArchive>(archive);
  auto index = zip.find(name);
  if (!index) return "<none>";
  auto raw = zip.raw_bytes(*index);
  return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
}

// The builder gives slide n the relationship id rId10n in the presentation part, which is where
// the rId101 to rId103 in the tests below come from.
DeckBuilder three_slides() {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  deck.slide(2, 257, text_shape(2, "Title", "two"));
  deck.slide(3, 258, text_shape(2, "Title", "three"));
  return deck;
}

// With nothing to change, the output must equal what reopen_source_package returns, and each entry
// must match the built deck in its compressed form as well.
TEST(SavePackage, KeepingEverySlideInOrderWritesTheSourceAgain) {
  const std::vector<uint8_t> source = three_slides().build();
  const PptxPackage package = load(source);
  const std::vector<uint8_t> out = saved(package, keep_all(package));
  auto reopened = reopen_source_package(package);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(reopened));
  EXPECT_EQ(out, std::get<std::vector<uint8_t>>(reopened));
  EXPECT_EQ(package_entry_names(out), package_entry_names(source));
  for (const std::string& name : package_entry_names(source)) EXPECT_EQ(raw_entry(out, name), raw_entry(source, name)) << name;
}

TEST(SavePackage, AMovedSlideKeepsItsSlideIdElementAndPart) {
  const std::vector<uint8_t> source = three_slides().build();
  const PptxPackage package = load(source);
  SavePlan plan;
  // Only the order changes. Part names do not follow the position, so slide3.xml comes first and
  // keeps id 258 and rId103.
  plan.slides = {KeepSlide{"ppt/slides/slide3.xml"}, KeepSlide{"ppt/slides/slide1.xml"}, KeepSlide{"ppt/slides/slide2.xml"}};
  const std::vector<uint8_t> out = saved(package, plan);
  const auto presentation = package_entry(out, "ppt/presentation.xml");
  ASSERT_TRUE(presentation);
  // The XML declaration is 55 characters and the line break after it two, which makes 57.
  EXPECT_EQ(presentation->substr(0, 57), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
  EXPECT_TRUE(contains(presentation, "<p:sldIdLst><p:sldId id=\"258\" r:id=\"rId103\"/><p:sldId id=\"256\" "
                                     "r:id=\"rId101\"/><p:sldId id=\"257\" r:id=\"rId102\"/></p:sldIdLst>"));
  // A move touches the presentation part but none of the slides or the theme, so these keep their
  // compressed bytes.
  for (const char* name : {"ppt/slides/slide1.xml", "ppt/slides/slide3.xml", "ppt/theme/theme1.xml"}) {
    EXPECT_EQ(raw_entry(out, name), raw_entry(source, name)) << name;
  }
  EXPECT_EQ(package_entry_names(out), package_entry_names(source));
  const PptxPackage reopened = load(out);
  ASSERT_EQ(reopened.slides.size(), 3u);
  EXPECT_EQ(reopened.slides[0].part_path, "ppt/slides/slide3.xml");
}

// Slide 2 owns a picture, notes and a comment, and shares a second picture with slide 3. The first
// three must go with it, while the shared picture stays because slide 3 still reaches it.
TEST(SavePackage, DeletingASlideTakesThePartsOnlyItReaches) {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  deck.slide(2, 257, picture_shape(2, "Own", "rIdA") + picture_shape(3, "Shared", "rIdB"),
             {{"rIdA", "image", "../media/own.png"}, {"rIdB", "image", "../media/shared.png"}});
  deck.slide(3, 258, picture_shape(2, "Shared", "rIdB"), {{"rIdB", "image", "../media/shared.png"}});
  deck.notes(2, "speak");
  deck.comment(2, "look");
  deck.part("ppt/media/own.png", "own", "image/png");
  deck.part("ppt/media/shared.png", "shared");
  // The two lists name slides in different ways: the custom show by relationship id (rId102) and
  // the section by slide id (257). Removing slide 2 has to clear both, or the presentation would
  // refer to a slide that no longer exists.
  deck.presentation_tail(
      "<p:custShowLst><p:custShow name=\"Show\" id=\"0\"><p:sldLst><p:sld r:id=\"rId102\"/><p:sld r:id=\"rId103\"/>"
      "</p:sldLst></p:custShow></p:custShowLst><p:extLst><p:ext uri=\"{x}\"><p14:sectionLst "
      "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><p14:section name=\"S\"><p14:sldIdLst>"
      "<p14:sldId id=\"256\"/><p14:sldId id=\"257\"/></p14:sldIdLst></p14:section></p14:sectionLst></p:ext></p:extLst>");
  const PptxPackage package = load(deck.build());
  SavePlan plan;
  plan.slides = {KeepSlide{"ppt/slides/slide1.xml"}, KeepSlide{"ppt/slides/slide3.xml"}};
  const std::vector<uint8_t> out = saved(package, plan);
  for (const char* gone : {"ppt/slides/slide2.xml", "ppt/slides/_rels/slide2.xml.rels", "ppt/notesSlides/notesSlide2.xml",
                           "ppt/notesSlides/_rels/notesSlide2.xml.rels", "ppt/comments/comment2.xml", "ppt/media/own.png"}) {
    EXPECT_FALSE(package_entry(out, gone)) << gone;
  }
  EXPECT_TRUE(package_entry(out, "ppt/media/shared.png"));
  // The notes master outlives the deleted notes page.
  EXPECT_TRUE(package_entry(out, "ppt/notesMasters/notesMaster1.xml"));
  // Content types are listed by part name, so each deleted part has to leave this list as well as
  // the archive.
  const auto types = package_entry(out, "[Content_Types].xml");
  for (const char* gone : {"/ppt/slides/slide2.xml", "/ppt/notesSlides/notesSlide2.xml", "/ppt/comments/comment2.xml",
                           "/ppt/media/own.png"}) {
    EXPECT_FALSE(contains(types, gone)) << gone;
  }
  EXPECT_TRUE(contains(types, "/ppt/slides/slide3.xml"));
  EXPECT_FALSE(contains(package_entry(out, "ppt/_rels/presentation.xml.rels"), "rId102"));
  const auto presentation = package_entry(out, "ppt/presentation.xml");
  EXPECT_TRUE(contains(presentation, "<p:sldLst><p:sld r:id=\"rId103\"/></p:sldLst>"));
  EXPECT_TRUE(contains(presentation, "<p14:sldIdLst><p14:sldId id=\"256\"/></p14:sldIdLst>"));
  EXPECT_EQ(load(out).slides.size(), 2u);
}

// New names and ids are chosen past what the source deck used, even where the same plan frees
// them. Slide 3 with id 300 and rId103 is deleted here, yet the new slide gets 301 and rId104.
TEST(SavePackage, AnInsertedSlideTakesFreshNamesAndIds) {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  deck.slide(2, 257, text_shape(2, "Title", "two"));
  deck.slide(3, 300, text_shape(2, "Title", "three"));
  // A relationships part without its slide. It is enough to block the number 4, since a new
  // slide4.xml would take over these relationships, so the inserted slide becomes slide5.xml.
  deck.part("ppt/slides/_rels/slide4.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
  const PptxPackage package = load(deck.build());
  SavePlan plan;
  InsertSlide insert;
  insert.name = "Slide 3";
  // Names a layout the deck does not have; the new slide is linked to slideLayout1.xml instead.
  insert.layout_part_path = "ppt/slideLayouts/none.xml";
  plan.slides = {KeepSlide{"ppt/slides/slide1.xml"}, KeepSlide{"ppt/slides/slide2.xml"}, insert};
  // The plan also carries a notes entry, yet no entry with notesSlide in its name may turn up in
  // the output.
  plan.notes = std::vector<NotesEntry>{{uint64_t{2}, ""}};
  const std::vector<uint8_t> out = saved(package, plan);
  const auto slide = package_entry(out, "ppt/slides/slide5.xml");
  ASSERT_TRUE(slide);
  // The full text of an empty slide: the three namespaces, the name, a shape tree holding just its
  // group properties with zero offsets and extents, and the master's colour mapping.
  EXPECT_EQ(*slide,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:cSld name=\"Slide 3\">"
            "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
            "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" "
            "cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
  EXPECT_TRUE(contains(package_entry(out, "ppt/slides/_rels/slide5.xml.rels"),
                       "<Relationship Id=\"rId1\" Target=\"../slideLayouts/slideLayout1.xml\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\"/>"));
  EXPECT_TRUE(contains(package_entry(out, "ppt/presentation.xml"),
                       "<p:sldId id=\"256\" r:id=\"rId101\"/><p:sldId id=\"257\" r:id=\"rId102\"/><p:sldId id=\"301\" "
                       "r:id=\"rId104\"/></p:sldIdLst>"));
  EXPECT_TRUE(contains(package_entry(out, "ppt/_rels/presentation.xml.rels"),
                       "<Relationship Id=\"rId104\" Target=\"slides/slide5.xml\""));
  EXPECT_TRUE(contains(package_entry(out, "[Content_Types].xml"),
                       "<Override ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\" "
                       "PartName=\"/ppt/slides/slide5.xml\"/>"));
  // The stray part is neither reused nor cleaned away.
  EXPECT_TRUE(package_entry(out, "ppt/slides/_rels/slide4.xml.rels"));
  for (const std::string& name : package_entry_names(out)) EXPECT_EQ(name.find("notesSlide"), std::string::npos) << name;
  const PptxPackage reopened = load(out);
  ASSERT_EQ(reopened.slides.size(), 3u);
  EXPECT_EQ(reopened.slides[2].name, "Slide 3");
}

TEST(SavePackage, NamesXmlCannotCarryAreWrittenWithReplacementCharacters) {
  const PptxPackage package = load(three_slides().build());
  SavePlan plan = keep_all(package);
  InsertSlide insert;
  // Control character 01 is not allowed in XML 1.0, and the bytes FE and FF never occur in UTF-8.
  // The literal is split after \x01 because the b that follows would otherwise be read as another
  // hex digit.
  insert.name = std::string("a\x01" "b\xfe\xff<c>");
  plan.slides.emplace_back(insert);
  const std::vector<uint8_t> out = saved(package, plan);
  // Each bad byte turns into its own U+FFFD, written EF BF BD, so the two neighbours FE and FF
  // give two of them.
  EXPECT_TRUE(contains(package_entry(out, "ppt/slides/slide4.xml"),
                       "<p:cSld name=\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD&lt;c&gt;\">"));
  // Loading undoes the escaping of the angle brackets, but the replaced bytes are lost for good.
  EXPECT_EQ(load(out).slides.back().name, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD<c>");
}

// Slide ids run from 256 to 2147483647, and a new one is taken above the highest in use.
TEST(SavePackage, SlideIdsRunOutAtTheTopOfTheirRange) {
  DeckBuilder deck;
  deck.slide(1, 2147483647, "");
  const PptxPackage package = load(deck.build());
  SavePlan plan = keep_all(package);
  plan.slides.emplace_back(InsertSlide{});
  // The deck already uses the top id. Lower free ids such as 256 are not searched for, so the save
  // fails with an error instead of wrapping round.
  EXPECT_EQ(failure(package, plan), "could not write ppt/presentation.xml: the slide id space is exhausted");
  DeckBuilder low;
  low.slide(1, 3, "");
  const PptxPackage small = load(low.build());
  SavePlan one = keep_all(small);
  one.slides.emplace_back(InsertSlide{});
  // With 3 as the highest id, the next would be 4, which is below the range, so numbering starts
  // at 256.
  EXPECT_TRUE(contains(package_entry(saved(small, one), "ppt/presentation.xml"), "<p:sldId id=\"256\" r:id=\"rId102\"/>"));
}

TEST(SavePackage, DeletingASlideNeverTakesThePackagingParts) {
  DeckBuilder deck;
  deck.slide(1, 256, "");
  // Slide 2 points at the content types, the presentation part and that part's relationships. Such
  // links must not get the targets deleted along with the slide, since no package can be opened
  // without them.
  deck.slide(2, 257, "", {{"rIdX", "custom", "../../[Content_Types].xml"}, {"rIdY", "custom", "../presentation.xml"},
                          {"rIdZ", "custom", "../_rels/presentation.xml.rels"}});
  const PptxPackage package = load(deck.build());
  SavePlan plan;
  plan.slides = {KeepSlide{"ppt/slides/slide1.xml"}};
  const std::vector<uint8_t> out = saved(package, plan);
  EXPECT_TRUE(package_entry(out, "[Content_Types].xml"));
  EXPECT_TRUE(package_entry(out, "ppt/presentation.xml"));
  EXPECT_TRUE(package_entry(out, "ppt/_rels/presentation.xml.rels"));
  EXPECT_FALSE(package_entry(out, "ppt/slides/slide2.xml"));
  EXPECT_EQ(load(out).slides.size(), 1u);
}

// Slide 1 links to slide 2 through rIdJump. Deleting slide 2 has to remove both the a:hlinkClick
// and its relationship; dropping just the relationship would leave an r:id that leads nowhere. The
// run keeps its text and language.
TEST(SavePackage, ALinkToADeletedSlideLosesItsActionButKeepsItsText) {
  DeckBuilder deck;
  deck.slide(1, 256,
             "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Link\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody>"
             "<a:bodyPr/><a:p><a:r><a:rPr lang=\"en-US\"><a:hlinkClick r:id=\"rIdJump\" "
             "action=\"ppaction://hlinksldjump\"/></a:rPr><a:t>go to two</a:t></a:r></a:p></p:txBody></p:sp>",
             {{"rIdJump", "slide", "slide2.xml"}});
  deck.slide(2, 257, "");
  deck.slide(3, 258, "");
  const PptxPackage package = load(deck.build());
  SavePlan plan;
  plan.slides = {KeepSlide{"ppt/slides/slide1.xml"}, KeepSlide{"ppt/slides/slide3.xml"}};
  const std::vector<uint8_t> out = saved(package, plan);
  const auto slide = package_entry(out, "ppt/slides/slide1.xml");
  EXPECT_FALSE(contains(slide, "hlinkClick"));
  EXPECT_TRUE(contains(slide, "<a:rPr lang=\"en-US\"/><a:t>go to two</a:t>"));
  const auto relationships = package_entry(out, "ppt/slides/_rels/slide1.xml.rels");
  EXPECT_FALSE(contains(relationships, "rIdJump"));
  // The slide's other relationships are left alone.
  EXPECT_TRUE(contains(relationships, "slideLayout1.xml"));
  // Every internal relationship of the written package names a part it holds.
  const PptxPackage reopened = load(out);
  const std::vector<std::string> names = package_entry_names(out);
  for (const auto& [source, list] : reopened.relationships) {
    for (const Relationship& relationship : list) {
      // External relationships have no resolved target and so no part to look for.
      if (!relationship.resolved_target) continue;
      EXPECT_NE(std::find(names.begin(), names.end(), *relationship.resolved_target), names.end())
          << source << " -> " << *relationship.resolved_target;
    }
  }
}

TEST(SavePackage, AnUpdatedSlideIsStoredOnlyWhenItsTreeChanged) {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  // Added as a bare part rather than with slide(), so the presentation does not list it, and its
  // root declares just the p prefix.
  deck.part("ppt/slides/slide2.xml",
            "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree/>"
            "</p:cSld></p:sld>");
  const std::vector<uint8_t> source = deck.build();
  // Not const like the other packages, because a slide reference is added to it by hand below.
  PptxPackage package = load(source);
  SavePlan plan;
  // Keeping the only shape leaves the tree as it was, so the slide's old compressed bytes are
  // carried over even though the plan asks for an update.
  plan.slides = {UpdateSlide{"ppt/slides/slide1.xml", {KeepShape{0}}}};
  const std::vector<uint8_t> out = saved(package, plan);
  EXPECT_EQ(raw_entry(out, "ppt/slides/slide1.xml"), raw_entry(source, "ppt/slides/slide1.xml"));

  // A slide part whose root lacks the DrawingML prefix gains it, and so changes.
  package.presentation.slides.push_back({999, "rIdNone", "ppt/slides/slide2.xml"});
  // The shape list is empty, as is the source's shape tree. What changes is the root element,
  // which gains the a and r declarations, and that is enough for the part to be written again.
  plan.slides.emplace_back(UpdateSlide{"ppt/slides/slide2.xml", {}});
  const auto second = package_entry(saved(package, plan), "ppt/slides/slide2.xml");
  EXPECT_TRUE(contains(second, "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""));
  EXPECT_TRUE(contains(second, "xmlns:r="));
}

// The same missing path fails in two ways: a kept slide is reported as not belonging to the deck,
// an updated one as a missing part.
TEST(SavePackage, PlansNamingWhatTheDeckDoesNotHaveFail) {
  const PptxPackage package = load(three_slides().build());
  SavePlan plan;
  plan.slides = {KeepSlide{"ppt/slides/slide9.xml"}};
  EXPECT_EQ(failure(package, plan), "could not write ppt/slides/slide9.xml: not a slide of this deck");
  plan.slides = {UpdateSlide{"ppt/slides/slide9.xml", {}}};
  EXPECT_EQ(failure(package, plan), "missing required PPTX part ppt/slides/slide9.xml");
}

// A relationship's type alone is not believed: the target's content type must also be one of those
// expected.
TEST(SavePackage, RelatedPartsMustBeWhatTheRelationshipSays) {
  DeckBuilder deck;
  // Claims to be a comments relationship but leads to the presentation part, which has another
  // content type.
  deck.slide(1, 256, "", {{"rIdC", "comments", "../presentation.xml"}});
  deck.slide(2, 257, "");
  deck.comment(2, "fine");
  const PptxPackage package = load(deck.build());
  SaveState state(package);
  // The first field is the word used in the error text, the second the list of accepted content
  // types.
  const ExpectedPart comments{"comments", {"application/vnd.openxmlformats-officedocument.presentationml.comments+xml"}};
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
  auto refused = related_part(state, "ppt/slides/slide1.xml", type, comments);
  ASSERT_TRUE(std::holds_alternative<opc::PackageError>(refused));
  EXPECT_EQ(std::get<opc::PackageError>(refused).display(),
            "could not write ppt/slides/slide1.xml: comments relationship target ppt/presentation.xml is not a "
            "comments part");
  auto found = related_part(state, "ppt/slides/slide2.xml", type, comments);
  ASSERT_TRUE(std::holds_alternative<std::optional<std::string>>(found));
  EXPECT_EQ(std::get<std::optional<std::string>>(found), "ppt/comments/comment2.xml");
  // A slide with no relationship of the requested type is no error; the result is an empty
  // optional.
  auto none = related_part(state, "ppt/slides/slide2.xml", type + "x", comments);
  EXPECT_EQ(std::get<std::optional<std::string>>(none), std::nullopt);
  // The same relationship that was found above is refused once the accepted type differs, so it is
  // the content type that decides, not the path.
  const ExpectedPart wrong{"comments", {"image/png"}};
  EXPECT_TRUE(std::holds_alternative<opc::PackageError>(related_part(state, "ppt/slides/slide2.xml", type, wrong)));
}

}  // namespace
}  // namespace vmq::pptx::write

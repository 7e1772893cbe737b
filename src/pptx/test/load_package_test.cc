// The package loader end to end over small generated packages.
#include <gtest/gtest.h>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/load/relationships.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::notes_xml;
using testing::PackageBuilder;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

opc::PackageResult<PptxPackage> load(const PackageBuilder& builder, const ParseLimits& limits = {}) {
  std::vector<uint8_t> bytes = builder.build();
  return parse_package(bytes, limits);
}

// Success becomes the word loaded, so a test can state the expected outcome of a load, good or
// bad, in one string comparison.
std::string error_text(const opc::PackageResult<PptxPackage>& result) {
  const auto* error = std::get_if<opc::PackageError>(&result);
  return error ? error->display() : "loaded";
}

// The reference points into the result, so callers keep the result in a local. On an error the
// message is recorded before std::get throws, which would otherwise be the only sign of what went
// wrong.
const PptxPackage& loaded(const opc::PackageResult<PptxPackage>& result) {
  if (const auto* error = std::get_if<opc::PackageError>(&result)) ADD_FAILURE() << error->display();
  return std::get<PptxPackage>(result);
}

// Two slides listed in the opposite order of their part names.
PackageBuilder two_slide_package() {
  // Slide 2 comes first in the list with the higher id and the later relationship, so sorting by
  // part name, id or relationship would each give a different result from list order.
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"300\" r:id=\"rId9\"/><p:sldId id=\"256\" r:id=\"rId2\"/>",
      rels_part({rel("rId2", "slide", "slides/slide1.xml"), rel("rId9", "slide", "slides/slide2.xml")}));
  builder.set("ppt/slides/slide1.xml", slide_xml());
  builder.set("ppt/slides/slide2.xml", slide_xml());
  return builder;
}

TEST(LoadPackage, MinimalPackageLoadsEmpty) {
  auto result = load(minimal_package());
  const PptxPackage& package = loaded(result);
  EXPECT_EQ(package.presentation.part_path, "ppt/presentation.xml");
  EXPECT_EQ(package.presentation.width_emu, 12192000);
  EXPECT_EQ(package.presentation.height_emu, 6858000);
  EXPECT_TRUE(package.slides.empty());
  EXPECT_TRUE(package.masters.empty());
  EXPECT_TRUE(package.layouts.empty());
  EXPECT_TRUE(package.themes.empty());
  EXPECT_TRUE(package.media.empty());
  EXPECT_EQ(package.shape_elements, ShapeElementCounts::WithoutConnectors);
  EXPECT_EQ(package.source_parts.size(), 3u);
  // The builder runs again here, so this also needs it to give the same bytes for the same parts
  // each time.
  EXPECT_EQ(package.source_bytes, minimal_package().build());

  // A buffer the caller already shares is kept, not copied.
  auto shared = std::make_shared<const std::vector<uint8_t>>(minimal_package().build());
  auto from_shared = parse_package(shared, ParseLimits{});
  // Equal data pointers show that the package refers to the caller's own buffer; equal contents
  // would not rule out a copy.
  EXPECT_EQ(loaded(from_shared).source_bytes.data(), shared->data());
  EXPECT_EQ(loaded(from_shared).source_bytes.size(), shared->size());
  EXPECT_TRUE(error_text(parse_package(std::shared_ptr<const std::vector<uint8_t>>(), ParseLimits{}))
                  .starts_with("PPTX container error: bad zip: "));
}

// Cases compare only the start of the message, so any detail after it may vary without breaking
// the test. The case with two problems also fixes which of them is reported.
TEST(LoadPackage, FailuresNameTheRealProblem) {
  const std::vector<uint8_t> not_zip = {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
  auto result = parse_package(not_zip, ParseLimits{});
  EXPECT_TRUE(error_text(result).starts_with("PPTX container error: bad zip: ")) << error_text(result);

  struct Case {
    const char* what;
    PackageBuilder package;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({"no content types", minimal_package().remove("[Content_Types].xml"),
                   "missing required PPTX part [Content_Types].xml"});
  // A broken slide is reported before the missing content types.
  cases.push_back({"broken slide first",
                   minimal_package("<p:sldId id=\"256\" r:id=\"rId2\"/>",
                                   rels_part({rel("rId2", "slide", "slides/slide1.xml")}))
                       .remove("[Content_Types].xml")
                       .set("ppt/slides/slide1.xml", "<p:sld><oops></p:sld>"),
                   "malformed XML in ppt/slides/slide1.xml"});
  cases.push_back({"no presentation", minimal_package().remove("ppt/presentation.xml"),
                   "missing required PPTX part ppt/presentation.xml"});
  // The list names rId7, which the presentation's relationships lack, so no part path is known and
  // the message gives the id. In the next case the relationship resolves but the part is absent,
  // and the message gives the path.
  cases.push_back({"slide relationship unknown", minimal_package("<p:sldId id=\"256\" r:id=\"rId7\"/>"),
                   "missing required PPTX part slide relationship rId7"});
  cases.push_back({"slide part absent",
                   minimal_package("<p:sldId id=\"256\" r:id=\"rId2\"/>",
                                   rels_part({rel("rId2", "slide", "slides/slide1.xml")})),
                   "missing required PPTX part ppt/slides/slide1.xml"});
  // From ppt/slides two steps up reach the package root and the third leaves it. The slide list is
  // empty here, so relationship parts are checked even for a source the presentation does not
  // name.
  cases.push_back({"climbing target",
                   minimal_package().set("ppt/slides/_rels/slide1.xml.rels",
                                         rels_part({rel("rId1", "image", "../../../x.xml")})),
                   "invalid relationship target ../../../x.xml from ppt/slides/slide1.xml"});
  // The mode is matched with its case: external in lower case does not count, so the address is
  // resolved like a path inside the package and refused.
  cases.push_back({"web link not marked external",
                   minimal_package().set("ppt/slides/_rels/slide1.xml.rels",
                                         rels_part({rel("rId1", "hyperlink", "https://x.test/", "external")})),
                   "invalid relationship target https://x.test/ from ppt/slides/slide1.xml"});
  // No slide uses this master; the relationship from master to layout alone makes the layout
  // required.
  cases.push_back({"layout a master names is absent",
                   minimal_package("", rels_part({rel("rId1", "slideMaster", "slideMasters/slideMaster1.xml")}))
                       .set("ppt/presentation.xml",
                            "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst><p:sldMasterId "
                            "r:id=\"rId1\"/></p:sldMasterIdLst></p:presentation>")
                       .set("ppt/slideMasters/slideMaster1.xml", "<p:sldMaster xmlns:p=\"p\"/>")
                       .set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                            rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout9.xml")})),
                   "missing required PPTX part ppt/slideLayouts/slideLayout9.xml"});
  for (const Case& c : cases) {
    std::string text = error_text(load(c.package));
    EXPECT_TRUE(text.starts_with(c.expected)) << c.what << ": " << text;
  }
}

TEST(LoadPackage, ExternalTargetsAreKeptUnresolved) {
  // The mail address is external and is stored as given, while slide2.xml#frag is internal and
  // resolves as text, without having to be in the slide list.
  auto result = load(minimal_package().set(
      "ppt/slides/_rels/slide1.xml.rels",
      rels_part({rel("rId1", "hyperlink", "mailto:someone@example.test", "External"),
                 rel("rId2", "slide", "slide2.xml#frag")})));
  const Relationships& list = loaded(result).relationships.at("ppt/slides/slide1.xml");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].target_mode, TargetMode::External);
  EXPECT_FALSE(list[0].resolved_target);
  EXPECT_EQ(list[1].target, "slide2.xml#frag");
  EXPECT_EQ(list[1].resolved_target, "ppt/slides/slide2.xml");
}

// Targets resolve against the source part's folder, segment by segment;
// a failure names the target as cleaned (fragment cut, backslashes turned).
TEST(LoadPackage, RelationshipTargetsResolve) {
  struct Case {
    std::string_view source, target, resolved;  // empty resolved: refused
  };
  // A leading slash starts at the package root, and empty or single-dot segments vanish, so
  // //ppt//media/./x.png gives ppt/media/x.png. With #only nothing is left after the cut, which
  // gives the source's own folder. A target that ends with no segments at all, such as ../.. from
  // ppt/slides, is refused just like one that climbs past the root.
  const Case cases[] = {
      {"ppt/slides/slide1.xml", "../slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout1.xml"},
      {"ppt/slides/slide1.xml", "slide2.xml#frag", "ppt/slides/slide2.xml"},
      {"ppt/slides/slide1.xml", "/ppt/media/image1.png", "ppt/media/image1.png"},
      {"ppt/slides/slide1.xml", "//ppt//media/./x.png", "ppt/media/x.png"},
      {"ppt/slides/slide1.xml", "..\\media\\a b.png", "ppt/media/a b.png"},
      {"ppt/slides/slide1.xml", "../../docProps/app.xml", "docProps/app.xml"},
      {"ppt/slides/slide1.xml", "../../../x.xml", ""},
      {"ppt/slides/slide1.xml", "../..", ""},
      {"ppt/slides/slide1.xml", "#only", "ppt/slides"},
      {"", "ppt/presentation.xml", "ppt/presentation.xml"},
      {"", "../x.xml", ""},
      {"", "", ""},
      {"ppt/presentation.xml", "slides/../slides/./slide1.xml/", "ppt/slides/slide1.xml"},
  };
  for (const Case& c : cases) {
    auto result = resolve_relationship_target(c.source, c.target);
    if (c.resolved.empty()) {
      const auto* error = std::get_if<opc::PackageError>(&result);
      ASSERT_NE(error, nullptr) << c.target;
      // Repeats the cleaning the error is expected to show. Without a # find gives npos, and
      // substr then keeps the whole target.
      std::string cleaned(c.target.substr(0, c.target.find('#')));
      for (char& ch : cleaned) ch = ch == '\\' ? '/' : ch;
      EXPECT_EQ(error->display(), opc::PackageError::invalid_relationship_target(c.source, cleaned).display());
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.target;
      EXPECT_EQ(std::get<std::string>(result), c.resolved) << c.target;
    }
  }
}

TEST(LoadPackage, RelationshipLimitIsPackageWide) {
  PackageBuilder builder = two_slide_package();  // 1 package + 2 presentation relationships
  ParseLimits limits;
  limits.max_relationships = 3;
  // The limit is inclusive: one package relationship plus two from the presentation make exactly
  // 3.
  EXPECT_EQ(error_text(load(builder, limits)), "loaded");
  // The first presentation relationship brings the count to 2 and the second breaks the limit, so
  // the message names the presentation's relationship part.
  limits.max_relationships = 2;
  EXPECT_EQ(error_text(load(builder, limits)),
            "PPTX resource limit relationships exceeded in ppt/_rels/presentation.xml.rels");
  // Zero means none allowed, not no limit, so the very first relationship part already fails.
  limits.max_relationships = 0;
  EXPECT_EQ(error_text(load(builder, limits)), "PPTX resource limit relationships exceeded in _rels/.rels");
}

TEST(LoadPackage, XmlBytesAreSummedOverParts) {
  PackageBuilder builder = two_slide_package();
  uint64_t total = 0;
  // Each part of this package is XML and counts with its unpacked size, so the sum is the exact
  // limit: the package loads at total and fails one byte below.
  for (const auto& [name, content] : builder.parts) total += content.size();
  ParseLimits limits;
  limits.max_xml_bytes = total;
  EXPECT_EQ(error_text(load(builder, limits)), "loaded");
  limits.max_xml_bytes = total - 1;
  // Content types are parsed last, so they cross the sum.
  EXPECT_EQ(error_text(load(builder, limits)), "PPTX resource limit xmlBytes exceeded in [Content_Types].xml");
}

TEST(LoadPackage, SlideOrderFollowsTheSlideList) {
  auto result = load(two_slide_package());
  const PptxPackage& package = loaded(result);
  ASSERT_EQ(package.slides.size(), 2u);
  EXPECT_EQ(package.slides[0].part_path, "ppt/slides/slide2.xml");
  EXPECT_EQ(package.slides[1].part_path, "ppt/slides/slide1.xml");
  EXPECT_EQ(package.presentation.slides[0].id, 300u);
  EXPECT_EQ(package.presentation.slides[0].relationship_id, "rId9");
}

TEST(LoadPackage, SlideSizeFallsBackForUnusableValues) {
  struct Case {
    std::string cx;
    int64_t width;
  };
  // Positive widths up to and including 1000000000000000 are taken; zero, negative, larger or
  // non-numeric values give 12192000. A leading space makes a value unusable, while a leading plus
  // sign is accepted.
  const std::vector<Case> cases = {{"9144000", 9144000},          {"0", 12192000},
                                   {"-5", 12192000},              {"1000000000000000", 1000000000000000},
                                   {"1000000000000001", 12192000}, {" 9144000", 12192000},
                                   {"+42", 42},                    {"abc", 12192000}};
  for (const Case& c : cases) {
    PackageBuilder builder = minimal_package();
    builder.set("ppt/presentation.xml", "<p:presentation xmlns:p=\"p\"><p:sldSz cx=\"" + c.cx +
                                            "\" cy=\"5\"/></p:presentation>");
    auto result = load(builder);
    EXPECT_EQ(loaded(result).presentation.width_emu, c.width) << c.cx;
    // The height is given as 5 in each case and stays 5, so an unusable width falls back alone and
    // does not discard the whole size.
    EXPECT_EQ(loaded(result).presentation.height_emu, 5);
  }
}

TEST(LoadPackage, PresentationNumbersAndSlideRelationshipIds) {
  struct Case {
    std::string root_attributes;
    std::string slide_ids;
    int32_t first_slide_num;
    std::vector<std::pair<uint32_t, std::string>> slides;  // id, relationship id
  };
  // 2147483648 is one more than int32_t holds, so firstSlideNum falls back to 1 just as for text,
  // while 4294967295 still fits the uint32_t slide id and -1 becomes 0. A slide entry with no
  // usable id is kept, because its relationship id is what finds the part.
  const std::vector<Case> cases = {
      {"firstSlideNum=\"0\"", "", 0, {}},
      {"firstSlideNum=\"-3\"", "", -3, {}},
      {"firstSlideNum=\"abc\"", "", 1, {}},
      {"firstSlideNum=\"2147483648\"", "", 1, {}},
      {"", "<p:sldId id=\"4294967295\" r:id=\"rId2\"/><p:sldId id=\"-1\" r:id=\"rId2\"/>", 1,
       {{4294967295u, "rId2"}, {0, "rId2"}}},
      // Without "r:id" the first attribute whose local name is "id" names the relationship.
      {"", "<p:sldId xmlns:rel=\"r\" rel:id=\"rId2\"/>", 1, {{0, "rId2"}}},
  };
  for (const Case& c : cases) {
    PackageBuilder builder = minimal_package("", rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
    builder.set("ppt/presentation.xml", "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\" " + c.root_attributes +
                                            "><p:sldIdLst>" + c.slide_ids + "</p:sldIdLst></p:presentation>");
    builder.set("ppt/slides/slide1.xml", slide_xml());
    auto result = load(builder);
    const PptxPackage& package = loaded(result);
    EXPECT_EQ(package.presentation.first_slide_num, c.first_slide_num) << c.root_attributes;
    std::vector<std::pair<uint32_t, std::string>> slides;
    for (const SlideReference& reference : package.presentation.slides)
      slides.emplace_back(reference.id, reference.relationship_id);
    EXPECT_EQ(slides, c.slides) << c.slide_ids;
    // Two list entries that name the same relationship give two slides; they are not merged into
    // one.
    EXPECT_EQ(package.slides.size(), c.slides.size());
  }
  // A plain "id" sorts before "rel:id" and is taken as the relationship id.
  PackageBuilder builder = minimal_package("<p:sldId xmlns:rel=\"r\" id=\"256\" rel:id=\"rId2\"/>",
                                           rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
  builder.set("ppt/slides/slide1.xml", slide_xml());
  EXPECT_EQ(error_text(load(builder)), "missing required PPTX part slide relationship 256");
}

TEST(LoadPackage, SlideFlagsNotesAndConnectors) {
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/>", rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
  // The value 0 for show hides the slide, but the value no for showMasterSp is not an off value,
  // so the master shapes stay on. The connector sits in a group to check that the search goes into
  // groups.
  builder.set("ppt/slides/slide1.xml",
              slide_xml("show=\"0\" showMasterSp=\"no\"", "<p:grpSp><p:cxnSp/></p:grpSp>"));
  builder.set("ppt/slides/_rels/slide1.xml.rels",
              rels_part({rel("rId1", "hyperlink", "https://x.test/", "External"),
                         rel("rId2", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         rel("rId3", "notesSlide", "../notesSlides/notesSlide1.xml")}));
  // In the notes text a new paragraph and a line break each become one newline, so A, then B, a
  // break and C come out on three lines. Of the two further shapes one has text and one only an
  // empty run; neither reaches the notes, and the index entry expects 1.
  builder.set("ppt/notesSlides/notesSlide1.xml",
              notes_xml("<a:p><a:r><a:t>A</a:t></a:r></a:p><a:p><a:r><a:t>B</a:t></a:r><a:br/><a:r><a:t>C</a:t></a:r>"
                        "<a:endParaRPr/></a:p>",
                        "<p:sp><p:txBody><a:p><a:r><a:t>extra</a:t></a:r></a:p></p:txBody></p:sp>"
                        "<p:sp><p:txBody><a:p><a:r><a:t></a:t></a:r></a:p></p:txBody></p:sp>"));
  builder.set("ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout xmlns:p=\"p\" type=\"title\"/>");
  auto result = load(builder);
  const PptxPackage& package = loaded(result);
  ASSERT_EQ(package.slides.size(), 1u);
  const Slide& slide = package.slides[0];
  EXPECT_EQ(slide.hidden, true);
  EXPECT_TRUE(slide.show_master_shapes);
  EXPECT_EQ(slide.layout_part_path, "ppt/slideLayouts/slideLayout1.xml");
  EXPECT_EQ(slide.notes, "A\nB\nC");
  EXPECT_EQ(package.shape_elements, ShapeElementCounts::WithConnectors);
  EXPECT_EQ(package.notes_index.at("ppt/slides/slide1.xml"),
            (NotesEntry{"ppt/notesSlides/notesSlide1.xml", 1}));
  // A layout nobody names is still read through its folder.
  ASSERT_EQ(package.layouts.size(), 1u);
  EXPECT_EQ(package.layouts[0].layout_type, "title");
}

TEST(LoadPackage, HiddenFollowsTheOffValueRule) {
  // The off values are 0, off and false in lower case: False with a capital leaves the slide
  // shown, as does a missing attribute.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"show=\"0\"", true},     {"show=\"off\"", true},   {"show=\"false\"", true}, {"show=\"1\"", false},
      {"show=\"False\"", false}, {"show=\"true\"", false}, {"", false}};
  for (const auto& [attribute, hidden] : cases) {
    PackageBuilder builder = minimal_package(
        "<p:sldId id=\"256\" r:id=\"rId2\"/>", rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
    builder.set("ppt/slides/slide1.xml", slide_xml(attribute));
    auto result = load(builder);
    // An unset optional does not equal one holding false, so the loader has to set hidden even
    // when the attribute is missing.
    EXPECT_EQ(loaded(result).slides.at(0).hidden, std::optional<bool>(hidden)) << attribute;
  }
}

TEST(LoadPackage, MediaContentTypes) {
  PackageBuilder builder = minimal_package();
  // The png default has a lower-case key and the JPEG one an upper-case key, so lookups have to
  // ignore case both ways. The override has two leading slashes and must still match image2.png.
  builder.set("[Content_Types].xml",
              "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
              "<Default Extension=\"JPEG\" ContentType=\"image/jpeg\"/>"
              "<Override PartName=\"//ppt/media/image2.png\" ContentType=\"image/x-special\"/></Types>");
  builder.set("ppt/media/image3.PNG", "c");
  builder.set("ppt/media/image2.png", "b");
  builder.set("ppt/media/photo.jpeg", "d");
  builder.set("ppt/media/noextension", "e");
  // A folder whose name only begins with media must not count, while the subfolder in the next
  // line does.
  builder.set("ppt/mediathing/image1.png", "f");
  builder.set("ppt/media/sub/image1.png", "g");
  auto result = load(builder);
  const std::vector<MediaPart>& media = loaded(result).media;
  // Media keep the order in which the parts were added, not name order: image3 comes before
  // image2.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ppt/media/image3.PNG", "image/png"},
      {"ppt/media/image2.png", "image/x-special"},
      {"ppt/media/photo.jpeg", "image/jpeg"},  // an upper-case-only default still applies
      {"ppt/media/noextension", "application/octet-stream"},
      {"ppt/media/sub/image1.png", "image/png"}};
  ASSERT_EQ(media.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(media[i].part_path, expected[i].first);
    EXPECT_EQ(media[i].content_type, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(media[0].bytes, "c");
}

TEST(LoadPackage, EntryNamesStayAsStored) {
  // A backslash name passes the entry checks but is not found under its
  // normalised path.
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/>", rels_part({rel("rId2", "slide", "slides/slide1.xml")}));
  builder.set("ppt\\slides\\slide1.xml", slide_xml());
  auto result = load(builder);
  // The entry name keeps its backslashes, unlike a relationship target, where they are turned into
  // slashes before the lookup.
  EXPECT_EQ(error_text(result), "missing required PPTX part ppt/slides/slide1.xml");
}

TEST(LoadPackage, MastersLayoutsAndThemesInReferenceOrder) {
  PackageBuilder builder = minimal_package(
      "", rels_part({rel("rId1", "slideMaster", "slideMasters/slideMaster2.xml"),
                     rel("rId2", "slideMaster", "slideMasters/slideMaster1.xml")}));
  // rIdX has no relationship. An unknown master id is passed over, whereas an unknown slide id
  // fails the load.
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst><p:sldMasterId r:id=\"rId1\"/>"
              "<p:sldMasterId r:id=\"rIdX\"/><p:sldMasterId r:id=\"rId2\"/></p:sldMasterIdLst></p:presentation>");
  // Parts that nothing refers to, here this theme, slideMaster3 and slideLayout1, are still read
  // from their folders and follow the referenced ones.
  builder.set("ppt/theme/theme9.xml", "<a:theme xmlns:a=\"a\"/>");
  builder.set("ppt/slideMasters/slideMaster3.xml", "<p:sldMaster xmlns:p=\"p\"/>");
  // bg1 to dk1 and tx1 to lt1 differ from the default and are stored under their long names,
  // background1 and text1; bg2 and accent1 restate it and are left out.
  builder.set("ppt/slideMasters/slideMaster1.xml",
              "<p:sldMaster xmlns:p=\"p\"><p:clrMap bg1=\"dk1\" tx1=\"lt1\" bg2=\"lt2\" accent1=\"accent1\"/>"
              "<p:txStyles><p:titleStyle><a:lvl1pPr/></p:titleStyle><p:bodyStyle/></p:txStyles></p:sldMaster>");
  builder.set("ppt/slideMasters/slideMaster2.xml", "<p:sldMaster xmlns:p=\"p\"/>");
  // slideLayout2 is listed twice: the master keeps both entries, while the package holds the
  // layout once.
  builder.set("ppt/slideMasters/_rels/slideMaster2.xml.rels",
              rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout2.xml"),
                         rel("rId2", "theme", "../theme/theme1.xml"),
                         rel("rId3", "slideLayout", "../slideLayouts/slideLayout2.xml")}));
  builder.set("ppt/slideMasters/_rels/slideMaster1.xml.rels", rels_part({rel("rId1", "theme", "../theme/theme1.xml")}));
  builder.set("ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout xmlns:p=\"p\"/>");
  // An empty matchingName still counts as given, so the layout's name is empty and Title is not
  // used.
  builder.set("ppt/slideLayouts/slideLayout2.xml",
              "<p:sldLayout xmlns:p=\"p\" matchingName=\"\"><p:cSld name=\"Title\"/></p:sldLayout>");
  // Only letter case sets this name apart from the other layouts, and that keeps it out of those
  // found by folder.
  builder.set("ppt/slideLayouts/SlideLayout3.XML", "<p:sldLayout xmlns:p=\"p\"/>");
  // dk1 takes lastClr, with the blank text before it ignored; lt1 has none, so its colour comes
  // from the system name. accent2 holds a scheme colour, which does not define the slot, and falls
  // back to ED7D31. Jpan is given twice and the later typeface wins. The empty theme name is kept,
  // unlike a missing one.
  builder.set("ppt/theme/theme1.xml",
              "<a:theme xmlns:a=\"a\" name=\"\"><a:themeElements><a:clrScheme><a:dk1> <a:sysClr val=\"windowText\" "
              "lastClr=\"111111\"/></a:dk1><a:lt1><a:sysClr val=\"highlight\"/></a:lt1><a:accent2><a:schemeClr "
              "val=\"x\"/></a:accent2><a:accent3><a:srgbClr val=\"abcdef\"/></a:accent3></a:clrScheme>"
              "<a:fontScheme><a:majorFont><a:latin typeface=\"Major\"/><a:font script=\"Jpan\" typeface=\"A\"/>"
              "<a:font script=\"Jpan\" typeface=\"B\"/></a:majorFont></a:fontScheme>"
              "<a:fmtScheme><a:fillStyleLst><a:solidFill/><a:pattFill/><a:gradFill/></a:fillStyleLst>"
              "</a:fmtScheme></a:themeElements></a:theme>");
  auto result = load(builder);
  const PptxPackage& package = loaded(result);

  std::vector<std::string> masters, layouts, themes;
  for (const auto& m : package.masters) masters.push_back(m.part_path);
  for (const auto& l : package.layouts) layouts.push_back(l.part_path);
  for (const auto& t : package.themes) themes.push_back(t.part_path);
  EXPECT_EQ(masters, (std::vector<std::string>{"ppt/slideMasters/slideMaster2.xml", "ppt/slideMasters/slideMaster1.xml",
                                               "ppt/slideMasters/slideMaster3.xml"}));
  EXPECT_EQ(layouts, (std::vector<std::string>{"ppt/slideLayouts/slideLayout2.xml", "ppt/slideLayouts/slideLayout1.xml"}));
  EXPECT_EQ(themes, (std::vector<std::string>{"ppt/theme/theme1.xml", "ppt/theme/theme9.xml"}));

  EXPECT_EQ(package.masters[0].layout_part_paths.size(), 2u);
  EXPECT_EQ(package.masters[0].theme_part_path, "ppt/theme/theme1.xml");
  EXPECT_EQ(package.masters[1].color_map.entries(),
            (std::vector<ColorMap::Entry>{{"background1", "dk1"}, {"text1", "lt1"}}));
  EXPECT_EQ(package.masters[1].text_styles.title.size(), 9u);
  EXPECT_TRUE(package.masters[1].text_styles.body.empty());
  EXPECT_TRUE(package.masters[1].text_styles.other.empty());
  EXPECT_EQ(package.layouts[0].name, "");

  const Theme& theme = package.themes[0].theme;
  EXPECT_EQ(theme.name, "");
  EXPECT_EQ(theme.color_scheme.slots[0], "111111");
  EXPECT_EQ(theme.color_scheme.slots[1], "0078D7");
  // Slots run dk1, lt1, dk2, lt2 and then the accents, so accent2 is slot 5 and accent3 slot 6.
  EXPECT_EQ(theme.color_scheme.slots[5], "ED7D31");
  EXPECT_EQ(theme.color_scheme.slots[6], "abcdef");
  EXPECT_EQ(theme.font_scheme.major_font.latin, "Major");
  EXPECT_EQ(theme.font_scheme.major_font.fonts.entries(), (std::vector<ColorMap::Entry>{{"Jpan", "B"}}));
  EXPECT_EQ(theme.font_scheme.minor_font.latin, "Calibri");
  EXPECT_TRUE(theme.color_map.empty());
  // A pattern fill keeps its place, so a reference to the third fill finds the gradient.
  const auto& fills = package.themes[0].format_scheme.fills;
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_TRUE(fills[0] && !fills[1] && fills[2]);
  EXPECT_EQ(fills[2]->type, "gradient");
  // theme9 is an empty element, so everything here is a default: a missing name gives Office
  // Theme, where the empty name above stayed empty.
  EXPECT_EQ(package.themes[1].theme.name, "Office Theme");
  EXPECT_EQ(package.themes[1].theme.color_scheme.slots[0], "000000");
  EXPECT_EQ(package.themes[1].theme.font_scheme.major_font.latin, "Calibri Light");
  EXPECT_TRUE(package.themes[1].format_scheme.empty());
}

// A graphic frame showing the diagram whose data part the relationship
// `data_id` names.
std::string diagram_frame(const std::string& data_id) {
  // The frame names only the data relationship. The drawing part has to be found from there,
  // through the relationships of the slide that shows the frame.
  return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"5\" name=\"D\"/></p:nvGraphicFramePr>"
         "<a:graphic><a:graphicData uri=\"dgm\"><dgm:relIds xmlns:dgm=\"dgm\" xmlns:r=\"r\" r:dm=\"" +
         data_id + "\"/></a:graphicData></a:graphic></p:graphicFrame>";
}

std::string drawing_xml(const std::string& shapes) {
  return "<dsp:drawing xmlns:dsp=\"d\" xmlns:a=\"a\"><dsp:spTree>" + shapes + "</dsp:spTree></dsp:drawing>";
}

// Holds exactly one shape with one run; the run limit test below counts on that.
constexpr const char* kDrawingShape =
    "<dsp:sp><dsp:nvSpPr><dsp:cNvPr id=\"3\" name=\"S\"/><dsp:cNvSpPr/></dsp:nvSpPr>"
    "<dsp:txBody><a:p><a:r><a:t>x</a:t></a:r></a:p></dsp:txBody></dsp:sp>";

// Slide 1 shows diagrams 2, 10 and 1 (once inside a group), slide 2 diagram
// 2 again and one whose drawing is absent.
PackageBuilder diagram_package() {
  PackageBuilder builder = minimal_package(
      "<p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>",
      rels_part({rel("rId2", "slide", "slides/slide1.xml"), rel("rId3", "slide", "slides/slide2.xml")}));
  builder.set("ppt/slides/slide1.xml",
              slide_xml("", diagram_frame("rIdA2") + "<p:grpSp><p:grpSp>" + diagram_frame("rIdA10") +
                                "</p:grpSp></p:grpSp>" + diagram_frame("rIdA1")));
  builder.set("ppt/slides/slide2.xml", slide_xml("", diagram_frame("rIdA2") + diagram_frame("rIdA9")));
  std::vector<std::string> relationships;
  // Ids and part numbers share a suffix, which pairs each data part with its drawing. No data part
  // is added, so finding the drawing rests on the relationships alone. The number 10 matters for
  // the order test, as drawing10 sorts before drawing2 as text.
  for (const char* n : {"1", "2", "9", "10"}) {
    relationships.push_back(rel(std::string("rIdA") + n, "diagramData", std::string("../diagrams/data") + n + ".xml"));
    relationships.push_back(
        rel(std::string("rIdB") + n, "diagramDrawing", std::string("../diagrams/drawing") + n + ".xml"));
  }
  builder.set("ppt/slides/_rels/slide1.xml.rels", rels_part(relationships));
  builder.set("ppt/slides/_rels/slide2.xml.rels", rels_part(relationships));
  builder.set("ppt/diagrams/drawing2.xml", drawing_xml(kDrawingShape));
  builder.set("ppt/diagrams/drawing10.xml", drawing_xml(kDrawingShape));
  // A drawing that does not parse is left out and the deck still loads, while a malformed slide
  // fails the load.
  builder.set("ppt/diagrams/drawing1.xml", "<dsp:drawing><broken></dsp:drawing>");
  return builder;
}

std::vector<std::string> drawing_paths(const PptxPackage& package) {
  std::vector<std::string> paths;
  for (const DiagramDrawing& drawing : package.diagram_drawings) paths.push_back(drawing.part_path);
  return paths;
}

TEST(LoadPackage, DiagramDrawingsInPathOrderOncePerPart) {
  PackageBuilder builder = diagram_package();
  auto result = load(builder);
  // drawing2 is shown on both slides and appears once. Path order is by text, not by number or by
  // order of use; drawing1 is malformed and drawing9 absent, and both are left out without an
  // error.
  EXPECT_EQ(drawing_paths(loaded(result)),
            (std::vector<std::string>{"ppt/diagrams/drawing10.xml", "ppt/diagrams/drawing2.xml"}));
  EXPECT_EQ(loaded(result).diagram_drawings.at(0).shapes.size(), 1u);

  // Without shapes, or without a tree, a drawing is left out.
  builder.set("ppt/diagrams/drawing10.xml", drawing_xml(""));
  builder.set("ppt/diagrams/drawing2.xml", "<dsp:drawing xmlns:dsp=\"d\"/>");
  auto empty = load(builder);
  EXPECT_TRUE(loaded(empty).diagram_drawings.empty());
}

TEST(LoadPackage, DiagramDrawingLimitsAreReportedAndSkippedCountsGivenBack) {
  PackageBuilder builder = diagram_package();
  uint64_t total = 0;
  for (const auto& [name, content] : builder.parts) {
    if (name != "ppt/diagrams/drawing1.xml") total += content.size();
  }
  ParseLimits limits;
  // The malformed drawing's bytes are given back, so the package fits
  // exactly without them.
  limits.max_xml_bytes = total;
  // In path order drawing1 comes before drawing10 and drawing2. It is shorter than those two
  // together, so its bytes fit for the moment they are counted and are given back before the
  // others need the room.
  EXPECT_EQ(error_text(load(builder, limits)), "loaded");
  // A broken limit is not dropped silently: it names the drawing.
  limits.max_xml_bytes = total - 1;
  // With one byte less the last part read goes over, and that is drawing2, after drawing10.
  EXPECT_EQ(error_text(load(builder, limits)), "PPTX resource limit xmlBytes exceeded in ppt/diagrams/drawing2.xml");
  // Starts again from the defaults so that the byte limit above does not fail the load before the
  // run limit can.
  limits = ParseLimits{};
  limits.max_runs = 1;  // slides hold no runs; drawing10 takes the one allowed
  EXPECT_EQ(error_text(load(builder, limits)), "PPTX resource limit runs exceeded in ppt/diagrams/drawing2.xml");
}

}  // namespace
}  // namespace vmq::pptx::load

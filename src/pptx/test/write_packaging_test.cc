/*
 * Exercises edits to content types and relationships, the overlay that holds them, and a few
 * helpers for XML trees. The edits work through a PartOverlay, which places replaced and added
 * parts over the source list; final_parts then yields the combined package. Edit functions return
 * an optional error, so a false result means success. The fixture creates its overlay on first
 * use, and a test has to fill the source list before that. One parse budget serves all edits made
 * through the fixture in a test.
 */
#include <gtest/gtest.h>

#include <variant>

#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/part_overlay.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {
namespace {

constexpr const char* kTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kSlideType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr const char* kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Edited parts are written with an XML declaration in front, even where the source text had none.
std::string declared(const std::string& xml) { return std::string(kXmlDeclaration) + xml; }

class Packaging : public ::testing::Test {
 protected:
  std::vector<opc::PackagePart> source;
  ParseLimits limits;
  ParseBudget budget{limits};

  PartOverlay& overlay() {
    if (!overlay_) overlay_ = std::make_unique<PartOverlay>(source);
    return *overlay_;
  }
  std::string bytes(const std::string& path) {
    auto found = overlay().get_part_bytes(path);
    return found ? std::string(found->view()) : "<none>";
  }

 private:
  // Declared after the source list and so destroyed before it, which keeps the parts alive for as
  // long as the overlay built from them.
  std::unique_ptr<PartOverlay> overlay_;
};

TEST_F(Packaging, ContentTypesUpdateTheFirstOverrideOrAppendOne) {
  source = {{"[Content_Types].xml",
             std::string("<Types xmlns=\"") + kTypes +
                 "\"><Override PartName=\"/a.xml\" ContentType=\"x\"/><Override PartName=\"/a.xml\" "
                 "ContentType=\"y\"/></Types>"}};
  ASSERT_FALSE(write_content_types(overlay(), "b.xml", "one", budget));
  ASSERT_FALSE(write_content_types(overlay(), "b.xml", "two", budget));
  // The source holds two overrides for this part. Only the first is updated, and the second keeps
  // "y".
  ASSERT_FALSE(write_content_types(overlay(), "a.xml", "z", budget));
  EXPECT_EQ(bytes("[Content_Types].xml"),
            declared(std::string("<Types xmlns=\"") + kTypes +
                     "\"><Override ContentType=\"z\" PartName=\"/a.xml\"/><Override ContentType=\"y\" "
                     "PartName=\"/a.xml\"/><Override ContentType=\"two\" PartName=\"/b.xml\"/></Types>"));
  // Removal, unlike the update, takes out every override for the part, so neither "z" nor "y" is
  // left.
  ASSERT_FALSE(remove_content_type_override(overlay(), "a.xml", budget));
  EXPECT_EQ(bytes("[Content_Types].xml"),
            declared(std::string("<Types xmlns=\"") + kTypes + "\"><Override ContentType=\"two\" PartName=\"/b.xml\"/></Types>"));
}

TEST_F(Packaging, APrefixedContentTypesRootGetsPrefixedEntries) {
  // The new entry copies the root's prefix. Without it the entry would fall outside the content
  // types namespace, as no default namespace is declared here.
  source = {{"[Content_Types].xml", std::string("<ct:Types xmlns:ct=\"") + kTypes + "\"/>"}};
  ASSERT_FALSE(write_content_types(overlay(), "ppt/x.xml", "t", budget));
  EXPECT_NE(bytes("[Content_Types].xml").find("<ct:Override ContentType=\"t\" PartName=\"/ppt/x.xml\"/>"),
            std::string::npos);
}

TEST_F(Packaging, MissingContentTypesFailOnlyWhereAnEntryIsNeeded) {
  auto failed = write_content_types(overlay(), "a.xml", "t", budget);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->display(), "missing required PPTX part [Content_Types].xml");
  // With no content types part there is no override to remove, so this succeeds, and neither call
  // leaves a part behind.
  EXPECT_FALSE(remove_content_type_override(overlay(), "a.xml", budget));
  EXPECT_EQ(overlay().final_parts({}).size(), 0u);
}

TEST_F(Packaging, NewRelationshipsTakeTheNextNumericId) {
  // The next id is the highest number plus one, compared as numbers: 10 beats 2, and the gap at 3
  // is not filled. Ids without a usable number, with a minus or with a lower-case "rid" are passed
  // over. A plus sign is accepted, so "rId+7" counts as 7.
  const struct {
    const char* ids;
    const char* expected;
  } cases[] = {
      {"rId2 rId10 rIdx", "rId11"},
      {"rIdA rId rId+ rId-3 rid4", "rId1"},
      {"rId+7", "rId8"},
  };
  for (const auto& c : cases) {
    std::string xml = std::string("<Relationships xmlns=\"") + kRels + "\">";
    std::string ids = c.ids;
    size_t start = 0;
    while (start < ids.size()) {
      size_t end = ids.find(' ', start);
      if (end == std::string::npos) end = ids.size();
      // The offset makes each type different, and none equals the image type. An equal type would
      // have its target changed instead of a new relationship being appended.
      xml += "<Relationship Id=\"" + ids.substr(start, end - start) + "\" Type=\"t" + std::to_string(start) +
             "\" Target=\"x\"/>";
      start = end + 1;
    }
    xml += "</Relationships>";
    std::vector<opc::PackagePart> parts{{"p/_rels/a.xml.rels", xml}};
    PartOverlay local(parts);
    ASSERT_FALSE(write_relationships(local, "p/_rels/a.xml.rels", kImageType, "../media/i.png", budget));
    const std::string written(local.get_part_bytes("p/_rels/a.xml.rels")->view());
    EXPECT_NE(written.find(std::string("<Relationship Id=\"") + c.expected +
                           "\" Target=\"../media/i.png\" Type=\"" + kImageType + "\"/></Relationships>"),
              std::string::npos)
        << c.ids << ": " << written;
  }
}

TEST_F(Packaging, RelationshipsOfAKnownTypeChangeTargetAndAMissingPartIsCreated) {
  // The part does not exist yet and is created with rId1. The second call finds the same type and
  // changes only the target, while the third brings a new type and gets rId2.
  ASSERT_FALSE(write_relationships(overlay(), "ppt/slides/_rels/slide9.xml.rels", kSlideType, "a.xml", budget));
  ASSERT_FALSE(write_relationships(overlay(), "ppt/slides/_rels/slide9.xml.rels", kSlideType, "b.xml", budget));
  ASSERT_FALSE(write_relationships(overlay(), "ppt/slides/_rels/slide9.xml.rels", kImageType, "c.png", budget));
  EXPECT_EQ(bytes("ppt/slides/_rels/slide9.xml.rels"),
            declared(std::string("<Relationships xmlns=\"") + kRels + "\"><Relationship Id=\"rId1\" Target=\"b.xml\" Type=\"" +
                     kSlideType + "\"/><Relationship Id=\"rId2\" Target=\"c.png\" Type=\"" + kImageType +
                     "\"/></Relationships>"));
  ASSERT_FALSE(write_relationships(overlay(), "x/_rels/a.rels", kImageType, "one", budget));
  ASSERT_FALSE(write_relationships(overlay(), "x/_rels/a.rels", kImageType, "two", budget));
  ASSERT_FALSE(remove_relationships_of_type(overlay(), "x/_rels/a.rels", kImageType, budget));
  // The root element stays after its last relationship is removed, so the part is still present.
  EXPECT_EQ(bytes("x/_rels/a.rels"), declared(std::string("<Relationships xmlns=\"") + kRels + "\"/>"));
  // Removing from a part that does not exist succeeds and must not create it.
  EXPECT_FALSE(remove_relationships_of_type(overlay(), "y/_rels/none.rels", kImageType, budget));
  EXPECT_EQ(bytes("y/_rels/none.rels"), "<none>");
  // Added parts keep the order of their first store.
  auto parts = overlay().final_parts({});
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].path, "ppt/slides/_rels/slide9.xml.rels");
  EXPECT_EQ(parts[1].path, "x/_rels/a.rels");
}

TEST_F(Packaging, RelationshipIdsAtTheTopOfTheRangeLeaveNoNextId) {
  // The id carries the largest unsigned 64-bit number. Adding one would wrap round to 0, so the
  // edit reports an error instead.
  source = {{"r/_rels/a.rels", std::string("<Relationships xmlns=\"") + kRels +
                                   "\"><Relationship Id=\"rId18446744073709551615\" Type=\"t\" Target=\"x\"/></Relationships>"}};
  auto failed = write_relationships(overlay(), "r/_rels/a.rels", kImageType, "i.png", budget);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->display(), "could not write r/_rels/a.rels: the relationship id space is exhausted");
}

TEST_F(Packaging, APackagingPartIsParsedOnceForManyEdits) {
  source = {{"[Content_Types].xml", std::string("<Types xmlns=\"") + kTypes + "\"/>"}};
  const uint64_t size = source[0].bytes.size();
  for (int i = 0; i < 1000; ++i) {
    ASSERT_FALSE(write_content_types(overlay(), "ppt/notesSlides/notesSlide" + std::to_string(i) + ".xml", "n", budget));
  }
  // The budget is charged with the original size once, not once for each edit. Parsing again every
  // time would charge a growing part a thousand times over.
  EXPECT_EQ(budget.xml_bytes, size);
  auto parts = overlay().final_parts({});
  ASSERT_EQ(parts.size(), 1u);
  // The last edit must show up here, so the kept tree has to be turned into bytes by the time the
  // parts are collected.
  EXPECT_NE(parts[0].bytes.view().find("notesSlide999.xml"), std::string_view::npos);
}

TEST_F(Packaging, OverlayKeepsSourceOrderAndLeavesRemovedPartsOut) {
  source = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  overlay().put_part("new", "n1");
  overlay().put_part("b", "22");
  overlay().put_part("other", "o");
  overlay().put_part("new", "n2");
  // The argument lists paths to leave out, and it works for source parts such as "c" as well as
  // for added ones such as "other".
  auto parts = overlay().final_parts({"c", "other"});
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], (opc::PackagePart{"a", "1"}));
  // An untouched part shares its memory with the source instead of being copied.
  EXPECT_TRUE(parts[0].bytes.same_memory(source[0].bytes));
  // A replaced part keeps its place in the source order, and added parts follow. Storing "new"
  // twice leaves one part with the later bytes.
  EXPECT_EQ(parts[1], (opc::PackagePart{"b", "22"}));
  EXPECT_EQ(parts[2], (opc::PackagePart{"new", "n2"}));
  // Forgetting a replacement uncovers the source bytes again, whereas an added part has nothing
  // beneath it and disappears.
  overlay().forget_replaced("b");
  overlay().remove_added_part("new");
  EXPECT_EQ(bytes("b"), "2");
  EXPECT_EQ(bytes("new"), "<none>");
}

TEST_F(Packaging, TreeEditsWorkOnLocalNames) {
  ParseLimits defaults;
  ParseBudget local(defaults);
  // The prefixes a, b and x are never declared, yet parsing succeeds. The helpers therefore have
  // to go by local names.
  auto parsed = parse_xml_part(
      "<r xmlns:q=\"urn:x\"><a:p/>text<p/><b:extLst><x:sldId id=\"1\"/><x:sldId id=\"2\"/><y><sldId id=\"1\"/></y>"
      "</b:extLst></r>",
      "t", local);
  ASSERT_TRUE(std::holds_alternative<XmlElement>(parsed));
  XmlElement& root = std::get<XmlElement>(parsed);
  // Only direct children are looked at. Both <a:p/> and <p/> go, whatever their prefix, and the
  // text between them stays.
  remove_paragraphs(root.children);
  // This one searches at every depth, so the entry inside <y> goes too, and <y> itself remains
  // empty.
  remove_descendants_where(root, [](const XmlElement& e) {
    return local_name(e.name) == "sldId" && e.attributes.find("id") && *e.attributes.find("id") == "1";
  });
  EXPECT_EQ(element_to_string(root), "<r xmlns:q=\"urn:x\">text<b:extLst><x:sldId id=\"2\"/><y/></b:extLst></r>");
  EXPECT_EQ(namespace_prefix_for(root, "urn:x", "z"), "q");
  // No prefix is bound to this namespace, so the suggested one is declared on the root. That
  // rebinds q from urn:x, so the lookup of urn:x has to come first.
  EXPECT_EQ(namespace_prefix_for(root, "urn:y", "q"), "q");
  EXPECT_EQ(*root.attributes.find("xmlns:q"), "urn:y");
  XmlElement plain("a");
  set_attribute(plain, "xmlns", "urn:d");
  // A namespace bound as the default needs no prefix, so the result is empty and the suggested "p"
  // is not used.
  EXPECT_EQ(namespace_prefix_for(plain, "urn:d", "p"), "");
}

}  // namespace
}  // namespace vmq::pptx::write

// The pieces of the shape source index: media kinds, referenced
// relationship ids, alternate-content naming and deep group nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pptx/load/part_access.h"
#include "pptx/model/tree/shape_node.h"
#include "pptx/read/relationship.h"
#include "pptx/read/source_index/shape_source_indexer.h"
#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/read/xml_lookup.h"
#include "read_test_support.h"

namespace vmq::pptx {
namespace {

using testing::xml;

// Only the ids matter to the tests here; type, target and mode are fillers. The ids keep the given
// order, and duplicates or an empty id go in unchanged, which EachShapeListsItsOwnIds depends on.
read::Relationships relationships_with(std::initializer_list<const char*> ids) {
  read::Relationships relationships;
  for (const char* id : ids) relationships.push_back({id, "t", "", TargetMode::External, std::nullopt});
  return relationships;
}

// Indexes a bare shape tree as if it stood at path {0, 1}, its place under the first child of a
// slide root, so expected paths in these tests start with those two steps. Foreign entries are
// dropped unless the caller passes foreign_out, whose old contents are replaced.
std::vector<ShapeSourceEntry> index_tree(const XmlElement& tree, const read::Relationships& relationships,
                                         std::vector<ForeignElementEntry>* foreign_out = nullptr) {
  std::vector<ShapeSourceEntry> shapes;
  std::vector<ForeignElementEntry> foreign;
  read::index_shape_sources(tree, ElementPath{0, 1}, read::PartRelationshipIds(relationships), shapes, foreign);
  if (foreign_out) *foreign_out = std::move(foreign);
  return shapes;
}

TEST(SourceIndexMedia, KindFromTheNonVisualProperties) {
  struct Case {
    const char* non_visual_properties;
    MediaKind expected;
  };
  // Video wins over an audio file before it, and the prefix does not matter: p:videoFile counts
  // like a:videoFile. A p14:media extension alone means Video, but a direct media child overrides
  // it even when it comes later, as the last audioCd case shows.
  const Case cases[] = {
      {"<p:nvPr/>", MediaKind::None},
      {"<p:nvPr><a:audioFile/><a:videoFile/></p:nvPr>", MediaKind::Video},
      {"<p:nvPr><a:quickTimeFile/></p:nvPr>", MediaKind::Video},
      {"<p:nvPr><a:wavAudioFile/></p:nvPr>", MediaKind::Audio},
      {"<p:nvPr><a:audioCd/></p:nvPr>", MediaKind::Audio},
      {"<p:nvPr><p:extLst><p:ext><p14:media/></p:ext></p:extLst></p:nvPr>", MediaKind::Video},
      {"<p:nvPr><p:extLst><p:ext><p14:media/></p:ext></p:extLst><a:audioCd/></p:nvPr>", MediaKind::Audio},
      {"<p:nvPr><p:ext><p14:media/></p:ext></p:nvPr>", MediaKind::None},  // only inside an extLst
      {"<p:nvPr><p:extLst/><p:videoFile/></p:nvPr>", MediaKind::Video},
  };
  read::Relationships none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.non_visual_properties);
    // The container is found by name whatever the shape kind.
    XmlElement tree = xml(std::string("<p:spTree><p:sp><p:nvPicPr><p:cNvPr id=\"3\"/>") + c.non_visual_properties +
                          "</p:nvPicPr></p:sp></p:spTree>");
    std::vector<ShapeSourceEntry> shapes = index_tree(tree, none);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].media, c.expected);
    EXPECT_EQ(shapes[0].id, 3u);
  }
}

TEST(SourceIndexIds, CnvPrIdIsUnsignedIntegerText) {
  struct Case {
    const char* id_attribute;
    uint32_t expected;
  };
  // The whole text must be a number that fits 32 bits: 4294967295 is the largest accepted, and one
  // more gives 0. A leading plus is allowed; a minus sign, a leading space, an empty value and a
  // missing attribute also give 0, so 0 stands for no usable id.
  const Case cases[] = {{"id=\"42\"", 42},  {"id=\"+7\"", 7},   {"id=\"-1\"", 0}, {"id=\"4294967296\"", 0},
                        {"id=\" 4\"", 0},   {"id=\"\"", 0},     {"", 0},          {"id=\"4294967295\"", 4294967295u}};
  read::Relationships none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id_attribute);
    XmlElement tree =
        xml(std::string("<p:spTree><p:pic><p:nvPicPr><p:cNvPr ") + c.id_attribute + "/></p:nvPicPr></p:pic></p:spTree>");
    // A bad id must not cost the shape its entry: at(0) throws if the picture is missing from the
    // index.
    EXPECT_EQ(index_tree(tree, none).at(0).id, c.expected);
  }
}

TEST(SourceIndexRelationships, ReferencedIdsOnceInFirstMetOrder) {
  read::Relationships relationships = relationships_with({"rId1", "rId2", "rId3"});
  read::PartRelationshipIds ids(relationships);
  struct Case {
    const char* element;
    std::vector<std::string> expected;
  };
  // The ids known to the part act as a filter. In the fourth case rId3 is met twice and listed
  // once, while rId4 is dropped because the part has no such relationship; a:ref counts as well as
  // r:id, since which prefix it is does not matter. In the last case RID3 fails to match rId3.
  const std::vector<Case> cases = {
      // Attributes in byte order of names: r:dm before r:id.
      {"<x r:id=\"rId1\" r:dm=\"rId2\"/>", {"rId2", "rId1"}},
      // Namespace declarations and unprefixed names are never considered.
      {"<x xmlns:rel=\"rId1\" id=\"rId2\" embed=\"rId3\"/>", {}},
      {"<x xmlnsq:a=\"rId1\"/>", {}},  // any prefixed name beginning with "xmlns" is passed over
      {"<x a:ref=\"rId3\"><y r:id=\"rId3\"/><y r:id=\"rId4\"/></x>", {"rId3"}},
      // An element before its children; values compared exactly.
      {"<x><y r:id=\"rId2\"><z r:id=\"rId1\"/></y><w r:id=\"RID3\"/></x>", {"rId2", "rId1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    XmlElement element = xml(c.element);
    EXPECT_EQ(read::collect_referenced_relationship_ids(element, ids), c.expected);
  }
}

// The ids of a plain recursive pre-order walk, the order the scan promises.
void gather_ids_recursively(const XmlElement& element, const read::PartRelationshipIds& ids,
                            std::vector<std::string>& found) {
  // Takes attributes in stored order without sorting, so it agrees with the scan only if the
  // parsed element already holds them in byte order of names. The last subtree in the test below,
  // which writes r:b before r:a, depends on that.
  for (const XmlAttribute& attribute : element.attributes) {
    const bool prefixed = attribute.name.view().find(':') != std::string::npos && !attribute.name.starts_with("xmlns");
    if (prefixed && ids.contains(attribute.value) &&
        std::find(found.begin(), found.end(), attribute.value) == found.end())
      found.push_back(attribute.value.str());
  }
  // Descending only after the element's own attributes are done gives pre-order. Text nodes yield
  // null from as_element and are passed over.
  for (const XmlNode& node : element.children) {
    if (const XmlElement* child = node.as_element()) gather_ids_recursively(*child, ids, found);
  }
}

TEST(SourceIndexRelationships, DeepAndWideSubtreesKeepPreOrder) {
  read::Relationships relationships = relationships_with({"rId1", "rId2", "rId3", "rId4", "rId5", "rId6"});
  read::PartRelationshipIds ids(relationships);
  // The third subtree, for example, must give rId1 to rId5 in rising order: rId2 lies three levels
  // below b, and f, g and j are reached only after climbing back out. The fourth gives rId3, rId1,
  // its second rId3 being a repeat.
  const char* subtrees[] = {
      "<x r:id=\"rId6\"/>",
      "<x><a>text<b r:id=\"rId5\">more</b></a></x>",
      // Siblings after a deep descent, leaves before and after a nested run.
      "<x><a r:a=\"rId1\"/><b><c><d><e r:a=\"rId2\"/></d></c><f r:a=\"rId3\"/></b><g r:a=\"rId4\"/>"
      "<h><i/></h><j r:a=\"rId5\"/></x>",
      // Last children with children of their own, and repeats.
      "<x><a><b><c r:a=\"rId3\"/></b></a><a><b><c r:a=\"rId1\"/><c r:a=\"rId3\"/></b></a></x>",
      "<x><a/><a/><a><b/><b/></a><a r:b=\"rId2\" r:a=\"rId6\"/></x>",
  };
  for (const char* subtree : subtrees) {
    SCOPED_TRACE(subtree);
    XmlElement element = xml(subtree);
    std::vector<std::string> expected;
    gather_ids_recursively(element, ids, expected);
    // Without this, a subtree with no known ids would let a scan that finds nothing pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(read::collect_referenced_relationship_ids(element, ids), expected);
  }
}

TEST(SourceIndexAlternateContent, FallbackIsIndexedWhenNoChoiceQualifies) {
  XmlElement tree = xml(
      "<p:spTree><p:sp/><mc:AlternateContent><mc:Choice Requires=\"p14\"><p:sp/></mc:Choice>"
      "<mc:Fallback><p:grpSpPr/><p:pic/><p:extLst/></mc:Fallback></mc:AlternateContent></p:spTree>");
  std::vector<ForeignElementEntry> foreign;
  std::vector<ShapeSourceEntry> shapes = index_tree(tree, {}, &foreign);
  ASSERT_EQ(shapes.size(), 2u);
  // After the prefix {0, 1} the path reads block 1, Fallback 1, picture 1. The skipped grpSpPr
  // gives no entry but still takes index 0, which puts the picture at 1.
  EXPECT_EQ(shapes[1].path, (ElementPath{0, 1, 1, 1, 1}));  // Fallback is the block's second element
  EXPECT_EQ(shapes[1].element, "p:pic");
  EXPECT_TRUE(foreign.empty());  // skipped names stay skipped inside a branch
}

TEST(SourceIndexAlternateContent, UnreadBlockNames) {
  struct Case {
    const char* block;
    const char* expected;
  };
  // A block with no readable branch becomes one foreign entry. Its path is the block's own, but
  // its name comes from the first element found inside a branch: in the first case the empty
  // Choice is passed over for p:cxnSp. With no such element the block keeps its own name.
  const Case cases[] = {
      {"<mc:AlternateContent><mc:Choice Requires=\"p14\"/><mc:Choice Requires=\"x\"><p:cxnSp/></mc:Choice>"
       "</mc:AlternateContent>",
       "p:cxnSp"},  // the first branch that has an element
      {"<mc:AlternateContent><mc:Choice Requires=\"p14\"/></mc:AlternateContent>", "mc:AlternateContent"},
      {"<mc:AlternateContent/>", "mc:AlternateContent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    XmlElement tree = xml(std::string("<p:spTree>") + c.block + "</p:spTree>");
    std::vector<ForeignElementEntry> foreign;
    EXPECT_TRUE(index_tree(tree, {}, &foreign).empty());
    ASSERT_EQ(foreign.size(), 1u);
    EXPECT_EQ(foreign[0].element, c.expected);
    EXPECT_EQ(foreign[0].path, (ElementPath{0, 1, 0}));
  }
}

TEST(SourceIndexGroups, NestingBeyondTheReadersCapBecomesForeign) {
  // Built by hand: the parser's depth limit would refuse this as text.
  constexpr size_t kDepth = 100000;
  XmlElement tree("p:spTree");
  XmlElement* level = &tree;
  // The pointer to the next level is taken only after both children are appended, and the finished
  // parent gets no more, so growth of a children list cannot leave it dangling. The group sits at
  // index 1, behind its grpSpPr.
  for (size_t i = 0; i < kDepth; ++i) {
    level->children.emplace_back(XmlElement("p:grpSpPr"));
    level->children.emplace_back(XmlElement("p:grpSp"));
    level = level->children.back().as_element();
  }
  level->children.emplace_back(XmlElement("p:sp"));

  std::vector<ShapeSourceEntry> shapes = index_tree(tree, {});
  ASSERT_EQ(shapes.size(), 1u);
  const ShapeSourceEntry* entry = &shapes[0];
  // shapes[0] is the group at level 1, so kMaxGroupNesting - 1 steps reach the last group that
  // still gets an entry of its own.
  for (int i = 1; i < kMaxGroupNesting; ++i) {
    ASSERT_EQ(entry->children.size(), 1u);
    entry = &entry->children[0];
  }
  EXPECT_TRUE(entry->children.empty());
  ASSERT_EQ(entry->foreign_elements.size(), 1u);
  EXPECT_EQ(entry->foreign_elements[0].element, "p:grpSp");
  // Two steps lead to the tree, one more to each of the kMaxGroupNesting indexed groups, and the
  // last to the refused one. The group at level 1 has path {0, 1, 1}, size 3; the refused group is
  // at level kMaxGroupNesting + 1.
  EXPECT_EQ(entry->foreign_elements[0].path.size(), 2u + kMaxGroupNesting + 1);
  EXPECT_EQ(entry->foreign_elements[0].preceding_shapes, 0u);
}

TEST(SourceIndexGroups, AlternateContentCountsAsALevel) {
  // Groups and alternate-content blocks alternate; the cap counts both.
  std::string text;
  // Each round uses two levels, a group and a block, so the rounds fill an even cap exactly and
  // the group added after them is one too many. With an odd cap such as 5, two rounds would fill
  // four levels and that group would still fit.
  for (int i = 0; i < kMaxGroupNesting / 2; ++i)
    text += "<p:grpSp><mc:AlternateContent><mc:Fallback>";
  text += "<p:grpSp/>";
  for (int i = 0; i < kMaxGroupNesting / 2; ++i) text += "</mc:Fallback></mc:AlternateContent></p:grpSp>";
  XmlElement tree = xml("<p:spTree>" + text + "</p:spTree>");
  std::vector<ShapeSourceEntry> shapes = index_tree(tree, {});
  const ShapeSourceEntry* entry = &shapes.at(0);
  // Blocks get no entry of their own; their members land directly in the enclosing group's
  // children. The chain of entries therefore has kMaxGroupNesting / 2 links, one for each round.
  for (int i = 1; i < kMaxGroupNesting / 2; ++i) entry = &entry->children.at(0);
  EXPECT_TRUE(entry->children.empty());
  ASSERT_EQ(entry->foreign_elements.size(), 1u);
  EXPECT_EQ(entry->foreign_elements[0].element, "p:grpSp");
}

TEST(SourceIndexPartScan, ConnectorAnywhereBelowTheRootIsNoted) {
  // The scan tells connectors apart in one walk; it must agree with a plain
  // search of the whole part wherever the connector hides.
  const char* parts[] = {
      "<p:sld/>",
      "<p:sld><p:cSld><p:spTree><p:sp/><p:pic/></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:cxnSp/></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:sp><p:txBody><a:p><x:cxnSp/></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:grpSp><p:grpSpPr><p:cxnSp/></p:grpSpPr></p:grpSp></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:grpSp><p:grpSp><p:cxnSp/></p:grpSp></p:grpSp></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:extLst><p:cxnSp/></p:extLst></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr><p:cxnSp/></p:nvGrpSpPr></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><foo><p:cxnSp/></foo></p:spTree></p:cSld></p:sld>",
      // Read and unread branches of alternate content, and the block itself.
      "<p:sld><p:cSld><p:spTree><mc:AlternateContent><mc:Choice Requires=\"p14\"><p:cxnSp/></mc:Choice>"
      "<mc:Fallback><p:sp/></mc:Fallback></mc:AlternateContent></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><mc:AlternateContent><mc:Choice Requires=\"p14\"><p:sp/></mc:Choice>"
      "<mc:Fallback><p:cxnSp/></mc:Fallback></mc:AlternateContent></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><mc:AlternateContent><mc:Choice Requires=\"p14\"><p:sp/></mc:Choice>"
      "<mc:Fallback><p:sp/></mc:Fallback><p:cxnSp/></mc:AlternateContent></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><mc:AlternateContent><p:cxnSp/></mc:AlternateContent></p:spTree></p:cSld></p:sld>",
      // Outside the indexed tree: beside it, beside "cSld", in a second tree.
      "<p:sld><p:cSld><p:bg><p:cxnSp/></p:bg><p:spTree/></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree/><p:spTree><p:cxnSp/></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree/></p:cSld><p:cSld><p:spTree><p:cxnSp/></p:spTree></p:cSld></p:sld>",
      "<p:sld><p:cSld/><p:extLst><p:ext><p:cxnSp/></p:ext></p:extLst></p:sld>",
      "<p:sld><p:cxnSp/></p:sld>",
      "<p:cxnSp/>",  // the root itself does not count
      "<p:sld><p:cSld><p:cxnSp/></p:cSld></p:sld>",
      "<p:sld><p:cSld><p:spTree><p:cxnSpPr/><cxnSpx/></p:spTree></p:cSld></p:sld>",
  };
  read::Relationships none;
  for (const char* part : parts) {
    SCOPED_TRACE(part);
    XmlElement root = xml(part);
    read::PartShapeTreeScan scan = read::scan_part_shape_tree(root, read::PartRelationshipIds(none));
    // The cases carry no expected values: each part is judged against the separate connector
    // search and the index-only function. The scan has to look into places the index skips, such
    // as extLst or an unread Choice, without adding entries for them.
    EXPECT_EQ(scan.holds_connector, load::holds_connector(root));
    EXPECT_EQ(scan.index, read::index_part_shape_tree(root, read::PartRelationshipIds(none)));
  }
}

// A connector is an element whose local name is "cxnSp", whatever its prefix.
TEST(SourceIndexPartScan, ConnectorNamesByLocalName) {
  struct Case {
    std::string_view name;
    bool connector;
  };
  // Only the text after the last colon counts: a:b:cxnSp matches, while p:cxnSp: ends in an empty
  // local name and does not. Case matters, and a longer or shorter name is no match.
  const Case cases[] = {
      {"p:cxnSp", true},    {"cxnSp", true},       {"a:b:cxnSp", true}, {":cxnSp", true},
      {"xcxnSp", false},    {"p:cxnSpPr", false},  {"cxnS", false},     {"", false},
      {"p:sp", false},      {"p:grpSp", false},    {"p:cxnsp", false},  {"p:CxnSp", false},
      {"p:cxnSp:", false},  {"cxnSpp", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read::names_connector(c.name), c.connector) << c.name;
    // Ties the check to local_part, so that both keep the same idea of a local name.
    EXPECT_EQ(read::names_connector(c.name), read::local_part(c.name) == "cxnSp") << c.name;
  }
}

TEST(SourceIndexPartScan, EachShapeListsItsOwnIds) {
  // Ids met by one shape are listed again by the next; repeats within a
  // shape, and repeated ids in the relationship list, count once.
  read::Relationships relationships = relationships_with({"rId2", "rId1", "rId2", ""});
  XmlElement root = xml(
      "<p:sld><p:cSld><p:spTree><p:pic r:embed=\"rId1\"><a:x r:link=\"rId2\" r:id=\"rId1\"/></p:pic>"
      "<p:pic><a:x r:embed=\"rId1\"/><a:y r:embed=\"rId2\"/><a:y r:embed=\"rId2\"/><a:z r:x=\"\"/></p:pic>"
      "<foo r:id=\"rId2\"/></p:spTree></p:cSld></p:sld>");
  read::PartShapeTreeScan scan = read::scan_part_shape_tree(root, read::PartRelationshipIds(relationships));
  ASSERT_EQ(scan.index.shapes.size(), 2u);
  EXPECT_EQ(scan.index.shapes[0].relationship_ids, (std::vector<std::string>{"rId1", "rId2"}));
  // Nothing carries over from the first picture, so rId1 and rId2 appear again. The empty r:x
  // value is listed because the relationship list holds an empty id, not because empty values are
  // special.
  EXPECT_EQ(scan.index.shapes[1].relationship_ids, (std::vector<std::string>{"rId1", "rId2", ""}));
  ASSERT_EQ(scan.index.foreign_elements.size(), 1u);
  EXPECT_EQ(scan.index.foreign_elements[0].relationship_ids, (std::vector<std::string>{"rId2"}));
  EXPECT_FALSE(scan.holds_connector);
}

TEST(SourceIndexPaths, JoinAppendsInOrder) {
  // The second path is relative to the first, so its steps go after it; two empty paths join to an
  // empty one.
  EXPECT_EQ(read::join_element_path({}, {}), ElementPath{});
  EXPECT_EQ(read::join_element_path({3, 1}, {0, 7}), (ElementPath{3, 1, 0, 7}));
}

}  // namespace
}  // namespace vmq::pptx

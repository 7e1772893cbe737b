// The shape source index of one fixture slide: shapes, groups, alternate
// content, a table frame, media and foreign elements, with their paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pptx/read/relationship.h"
#include "pptx/read/source_index/shape_source_indexer.h"
#include "read_test_support.h"

namespace vmq::pptx {
namespace {

using testing::xml;

// Root children: cSld (0); inside it bg (0) and spTree (1), so the tree's
// path is [0, 1]. White space between elements must not shift indices.
constexpr std::string_view kSlide = R"(<p:sld xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">
 <p:cSld>
  <p:bg/>
  <p:spTree>
   <p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>
   <p:grpSpPr/>
   <p:sp>
    <p:nvSpPr><p:cNvPr id="2" name="Title" title="T" descr="D"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>
    <p:spPr/>
    <p:txBody>
     <a:bodyPr/><a:lstStyle/>
     <a:p><a:r><a:t>x</a:t></a:r><a14:m/><a:br/></a:p>
     <a:p><a:pPr/><a:fld id="f"/><a:r/><mc:AlternateContent><mc:Choice Requires="a14"><a14:m/></mc:Choice></mc:AlternateContent><a:endParaRPr/></a:p>
    </p:txBody>
   </p:sp>
   <p:contentPart r:id="rId9"/>
   <p:pic>
    <p:nvPicPr><p:cNvPr id="7" name="Movie"><a:hlinkClick r:id="rId99"/></p:cNvPr><p:cNvPicPr/>
     <p:nvPr><a:audioFile r:link="rId4"/><a:videoFile r:link="rId4"/></p:nvPr></p:nvPicPr>
    <p:blipFill><a:blip r:embed="rId2"><a:extLst><a:ext uri="x"><a14:imgLayer r:embed="rId3" r:link="rId2"/></a:ext></a:extLst></a:blip></p:blipFill>
   </p:pic>
   <p:grpSp>
    <p:nvGrpSpPr><p:cNvPr id="10" name="Group" descr="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>
    <p:grpSpPr><a:blip r:embed="rId2"/></p:grpSpPr>
    <p:sp><p:nvSpPr><p:cNvPr id="11" name="A"><a:hlinkClick r:id="rId4"/></p:cNvPr></p:nvSpPr></p:sp>
    <p:cxnSp><p:nvCxnSpPr><p:cNvPr id="12" name="B"/></p:nvCxnSpPr></p:cxnSp>
    <p:grpSp>
     <p:grpSpPr/>
     <p:sp><p:spPr/></p:sp>
     <p14:extra><p:cNvPr id="13" name="hidden one" hidden="on"/></p14:extra>
    </p:grpSp>
   </p:grpSp>
   <mc:AlternateContent>
    <mc:Choice xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" Requires="a">
     <p:sp><p:nvSpPr><p:cNvPr id="20" name="Chosen"/></p:nvSpPr></p:sp>
    </mc:Choice>
    <mc:Fallback><p:pic/></mc:Fallback>
   </mc:AlternateContent>
   <mc:AlternateContent>
    <mc:Choice xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main" Requires="p14">
     <p:sp><p:nvSpPr><p:cNvPr id="30" name="Unread" descr="U"/></p:nvSpPr></p:sp>
    </mc:Choice>
   </mc:AlternateContent>
   <p:graphicFrame>
    <p:nvGraphicFramePr><p:cNvPr id="40" name="Table"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>
    <p:xfrm/>
    <a:graphic>
     <a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table">
      <a:tbl>
       <a:tblPr/><a:tblGrid/>
       <a:tr><a:tc><a:txBody><a:bodyPr/><a:p><a:r/></a:p></a:txBody></a:tc></a:tr>
       <a:tr>
        <a:extLst/>
        <a:tc><a:txBody><a:p><a:r/><a:r/><a14:m/></a:p></a:txBody></a:tc>
        <a:tc><a:tcPr/><a:txBody><a:bodyPr/><a:p/><a:p><p14:x/></a:p></a:txBody></a:tc>
       </a:tr>
      </a:tbl>
     </a:graphicData>
    </a:graphic>
   </p:graphicFrame>
   <p:extLst><p:ext uri="y"/></p:extLst>
  </p:spTree>
 </p:cSld>
 <p:clrMapOvr/>
</p:sld>)";

read::Relationships part_relationships() {
  read::Relationships relationships;
  for (const char* id : {"rId2", "rId3", "rId4", "rId9"}) relationships.push_back({id, "t", "x", TargetMode::Internal, std::string("x")});
  return relationships;
}

class SourceIndexSlide : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = xml(kSlide);
    index_ = read::index_part_shape_tree(root_, read::PartRelationshipIds(relationships_));
  }
  read::Relationships relationships_ = part_relationships();
  XmlElement root_;
  ShapeSourceIndex index_;
};

TEST_F(SourceIndexSlide, TopLevelShapesInDocumentOrder) {
  struct Expected {
    ElementPath path;
    std::string element;
    uint32_t id;
  };
  const std::vector<Expected> expected = {
      {{0, 1, 2}, "p:sp", 2},       {{0, 1, 4}, "p:pic", 7},           {{0, 1, 5}, "p:grpSp", 10},
      {{0, 1, 6, 0, 0}, "p:sp", 20}, {{0, 1, 8}, "p:graphicFrame", 40},
  };
  ASSERT_EQ(index_.shapes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(index_.shapes[i].path, expected[i].path);
    EXPECT_EQ(index_.shapes[i].element, expected[i].element);
    EXPECT_EQ(index_.shapes[i].id, expected[i].id);
  }
}

TEST_F(SourceIndexSlide, ShapeTextsAndInlineElements) {
  const ShapeSourceEntry& title = index_.shapes[0];
  EXPECT_EQ(title.title, "T");
  EXPECT_EQ(title.description, "D");
  EXPECT_EQ(title.media, MediaKind::None);
  EXPECT_FALSE(title.uri);
  EXPECT_TRUE(title.relationship_ids.empty());
  // txBody is the shape's third element child; paragraphs follow bodyPr and lstStyle.
  const std::vector<InlineElementEntry> expected = {
      {StorySource{}, {0, 1, 2, 2, 2, 1}, "a14:m", 0, 1},
      {StorySource{}, {0, 1, 2, 2, 3, 3}, "a14:m", 1, 2},  // alternate content named after its first branch
  };
  EXPECT_EQ(title.inline_elements, expected);
}

TEST_F(SourceIndexSlide, PictureMediaAndRelationshipIds) {
  const ShapeSourceEntry& picture = index_.shapes[1];
  EXPECT_EQ(picture.media, MediaKind::Video);  // a video file wins over an audio file before it
  // Pre-order: the media links in nvPr, then the blip, then its extension;
  // rId99 is no relationship of the part and a repeated id is listed once.
  EXPECT_EQ(picture.relationship_ids, (std::vector<std::string>{"rId4", "rId2", "rId3"}));
  EXPECT_FALSE(picture.title);
}

TEST_F(SourceIndexSlide, GroupsNestWithTheirOwnPathsAndForeignMembers) {
  const ShapeSourceEntry& group = index_.shapes[2];
  EXPECT_EQ(group.description, "G");
  EXPECT_TRUE(group.relationship_ids.empty());  // its grpSpPr names rId2, but a group lists none
  ASSERT_EQ(group.children.size(), 3u);
  EXPECT_EQ(group.children[0].path, (ElementPath{0, 1, 5, 2}));
  EXPECT_EQ(group.children[0].relationship_ids, (std::vector<std::string>{"rId4"}));
  EXPECT_EQ(group.children[1].path, (ElementPath{0, 1, 5, 3}));
  EXPECT_EQ(group.children[1].element, "p:cxnSp");
  EXPECT_EQ(group.children[1].id, 12u);
  EXPECT_TRUE(group.foreign_elements.empty());

  const ShapeSourceEntry& inner = group.children[2];
  EXPECT_EQ(inner.path, (ElementPath{0, 1, 5, 4}));
  ASSERT_EQ(inner.children.size(), 1u);
  // No non-visual container: still indexed, with id 0 and nothing else.
  const ShapeSourceEntry& bare = inner.children[0];
  EXPECT_EQ(bare.path, (ElementPath{0, 1, 5, 4, 1}));
  EXPECT_EQ(bare.id, 0u);
  EXPECT_FALSE(bare.title);
  EXPECT_FALSE(bare.description);
  EXPECT_EQ(bare.media, MediaKind::None);
  ASSERT_EQ(inner.foreign_elements.size(), 1u);
  const ForeignElementEntry& extra = inner.foreign_elements[0];
  EXPECT_EQ(extra.path, (ElementPath{0, 1, 5, 4, 2}));
  EXPECT_EQ(extra.element, "p14:extra");
  EXPECT_EQ(extra.name, "hidden one");
  EXPECT_TRUE(extra.hidden);
  EXPECT_EQ(extra.preceding_shapes, 1u);
}

TEST_F(SourceIndexSlide, ForeignElementsAtTopLevel) {
  ASSERT_EQ(index_.foreign_elements.size(), 2u);
  const ForeignElementEntry& content_part = index_.foreign_elements[0];
  EXPECT_EQ(content_part.path, (ElementPath{0, 1, 3}));
  EXPECT_EQ(content_part.element, "p:contentPart");
  EXPECT_EQ(content_part.preceding_shapes, 1u);
  EXPECT_EQ(content_part.relationship_ids, (std::vector<std::string>{"rId9"}));
  EXPECT_FALSE(content_part.name);
  EXPECT_FALSE(content_part.hidden);

  // No branch the reader understands: the block is foreign, named after
  // the first element inside its first branch.
  const ForeignElementEntry& unread = index_.foreign_elements[1];
  EXPECT_EQ(unread.path, (ElementPath{0, 1, 7}));
  EXPECT_EQ(unread.element, "p:sp");
  EXPECT_EQ(unread.name, "Unread");
  EXPECT_EQ(unread.description, "U");
  EXPECT_EQ(unread.preceding_shapes, 4u);
}

TEST_F(SourceIndexSlide, TableFrameCellsGiveInlineElementsByRowAndColumn) {
  const ShapeSourceEntry& frame = index_.shapes[4];
  EXPECT_EQ(frame.uri, "http://schemas.openxmlformats.org/drawingml/2006/table");
  // graphic (2) / graphicData (0) / tbl (0); the second row (tr ordinal 1)
  // is the tbl's fourth element; its extLst shifts element indices but not
  // column ordinals.
  const std::vector<InlineElementEntry> expected = {
      {StorySource{true, 1, 0}, {0, 1, 8, 2, 0, 0, 3, 1, 0, 0, 2}, "a14:m", 0, 2},
      {StorySource{true, 1, 1}, {0, 1, 8, 2, 0, 0, 3, 2, 1, 2, 0}, "p14:x", 1, 0},
  };
  EXPECT_EQ(frame.inline_elements, expected);
}

TEST(SourceIndexPart, MissingShapeTreeGivesEmptyLists) {
  read::Relationships none;
  for (std::string_view slide : {"<p:sld/>", "<p:sld><p:cSld/></p:sld>", "<p:sld><p:spTree/></p:sld>"}) {
    SCOPED_TRACE(slide);
    XmlElement root = xml(slide);
    EXPECT_EQ(read::index_part_shape_tree(root, read::PartRelationshipIds(none)), ShapeSourceIndex{});
  }
}

}  // namespace
}  // namespace vmq::pptx

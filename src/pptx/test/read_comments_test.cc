#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pptx/read/comments/comment_reader.h"
#include "pptx/read/shape/placeholder_match.h"
#include "pptx/test/read_test_support.h"

namespace vmq::pptx::read {
namespace {

// An internal relationship whose target already resolved to `path`.
Relationship internal(std::string id, std::string_view type, std::string path) {
  return Relationship{std::move(id), std::string(type), path, TargetMode::Internal, path};
}

struct Deck {
  std::map<std::string, std::string, std::less<>> parts;
  RelationshipsByPart relationships;
  Relationships presentation;
  std::vector<std::string> slides{"ppt/slides/slide1.xml", "ppt/slides/slide2.xml"};
  ParseLimits limits;

  opc::PackageResult<DeckComments> read() {
    ParseBudget budget(limits);
    auto lookup = [this](std::string_view path) -> std::optional<std::string_view> {
      auto found = parts.find(path);
      if (found == parts.end()) return std::nullopt;
      return std::string_view(found->second);
    };
    return read_comments(lookup, slides, presentation, relationships, budget);
  }
};

constexpr std::string_view kLegacyList =
    R"(<p:cmLst xmlns:p="p"><p:cm authorId="2" idx="5" dt="2020"><p:pos x="10" y="1"/><p:text>hi</p:text></p:cm><p:cm/></p:cmLst>)";
constexpr std::string_view kModernList =
    R"(<p188:cmLst xmlns:p188="m" xmlns:a="a"><p188:cm id="A" authorId="u" status="active"><p188:pos x="10" y="20"/>)"
    R"(<p188:replyLst><p188:reply id="B"/><p188:reply id="C"/></p188:replyLst>)"
    R"(<p188:txBody><a:p><a:r><a:t>one</a:t></a:r><a:r><a:t>two</a:t></a:r></a:p><a:p><a:r><a:t>x</a:t></a:r><a:br/><a:r><a:t>y</a:t></a:r></a:p></p188:txBody>)"
    R"(</p188:cm></p188:cmLst>)";

TEST(ReadComments, LegacyFormWinsAndScalesPositions) {
  Deck deck;
  deck.parts["ppt/comments/comment1.xml"] = kLegacyList;
  deck.parts["ppt/comments/modern.xml"] = kModernList;
  deck.parts["ppt/commentAuthors.xml"] = R"(<p:cmAuthorLst xmlns:p="p"><p:cmAuthor id="2" name="Ann" initials="A" lastIdx="5" clrIdx="x"/></p:cmAuthorLst>)";
  deck.relationships["ppt/slides/slide1.xml"] = {internal("rId1", kLegacyCommentsType, "ppt/comments/comment1.xml")};
  deck.relationships["ppt/slides/slide2.xml"] = {internal("rId1", kModernCommentsType, "ppt/comments/modern.xml")};
  deck.presentation = {internal("rId9", kLegacyAuthorsType, "ppt/commentAuthors.xml")};
  DeckComments result = testing::value_or_fail(deck.read());
  EXPECT_EQ(result.flavor, CommentFlavor::Legacy);
  ASSERT_EQ(result.comments.size(), 2u);
  EXPECT_EQ(result.comments[0].id, "2:5");
  EXPECT_EQ(result.comments[0].x_emu, 15875);
  EXPECT_EQ(result.comments[0].y_emu, 1588);
  EXPECT_EQ(result.comments[0].text, "hi");
  EXPECT_EQ(result.comments[1].id, "0:1");
  ASSERT_EQ(result.authors.size(), 1u);
  EXPECT_EQ(result.authors[0].last_index, 5u);
  EXPECT_FALSE(result.authors[0].color_index);

  // Comments, replies and authors share the limit: 2 comments + 1 author.
  deck.limits.max_comments = 2;
  EXPECT_EQ(testing::error_text(deck.read()), testing::limit_error("comments", "ppt/commentAuthors.xml"));
  deck.limits.max_comments = 3;
  EXPECT_EQ(testing::error_text(deck.read()), "");
}

TEST(ReadComments, ThreadedRepliesFollowTheirParent) {
  Deck deck;
  deck.parts["ppt/comments/modern.xml"] = kModernList;
  deck.relationships["ppt/slides/slide1.xml"] = {internal("rId1", kModernCommentsType, "ppt/comments/modern.xml")};
  // Only the threaded author relationship counts for a threaded deck.
  deck.presentation = {internal("rId9", kLegacyAuthorsType, "ppt/commentAuthors.xml")};
  DeckComments result = testing::value_or_fail(deck.read());
  EXPECT_EQ(result.flavor, CommentFlavor::Modern);
  ASSERT_EQ(result.comments.size(), 3u);
  EXPECT_EQ(result.comments[0].text, "onetwo\nx\ny");
  EXPECT_EQ(result.comments[0].x_emu, 10);
  EXPECT_EQ(result.comments[1].parent_id, "A");
  EXPECT_EQ(result.comments[2].id, "C");
  EXPECT_TRUE(result.authors.empty());
  deck.limits.max_comments = 2;
  EXPECT_EQ(testing::error_text(deck.read()), testing::limit_error("comments", "ppt/comments/modern.xml"));
}

TEST(ReadComments, SharedListIsReadOnceAndMissingPartsPass) {
  Deck deck;
  deck.parts["ppt/comments/comment1.xml"] = kLegacyList;
  Relationship shared = internal("rId1", kLegacyCommentsType, "ppt/comments/comment1.xml");
  deck.relationships["ppt/slides/slide1.xml"] = {shared};
  deck.relationships["ppt/slides/slide2.xml"] = {shared};
  DeckComments result = testing::value_or_fail(deck.read());
  EXPECT_EQ(result.comments.size(), 2u);
  for (const Comment& comment : result.comments) EXPECT_EQ(comment.slide_part_path, "ppt/slides/slide1.xml");
  deck.parts.clear();
  result = testing::value_or_fail(deck.read());
  EXPECT_TRUE(result.comments.empty());
  EXPECT_EQ(result.flavor, CommentFlavor::Legacy);
  deck.relationships.clear();
  EXPECT_FALSE(testing::value_or_fail(deck.read()).flavor);
}

TEST(ReadComments, LegacyPositionsSaturate) {
  EXPECT_EQ(legacy_position_emu(1), 1588);
  EXPECT_EQ(legacy_position_emu(-1), -1588);
  EXPECT_EQ(legacy_position_emu(INT64_MAX), INT64_MAX);
  EXPECT_EQ(legacy_position_emu(INT64_MIN), INT64_MIN);
}

TEST(PlaceholderMatch, Rules) {
  auto ph = [](std::optional<std::string> type, std::optional<uint32_t> index) { return Placeholder{type, index, {}, {}}; };
  struct Case {
    Placeholder a, b;
    bool equal;
  };
  const Case cases[] = {
      {ph({}, 1), ph("obj", 1), true},
      {ph({}, 1), ph("pic", 1), true},
      {ph({}, 1), ph("pic", {}), false},
      {ph("ctrTitle", 3), ph("title", 9), true},
      {ph("sldNum", 12), ph("body", 12), false},
      {ph({}, {}), ph({}, {}), true},
      {ph("subTitle", 1), ph("body", 1), true},
      {ph("subTitle", {}), ph("body", {}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeholder_type_eq(c.a, c.b), c.equal);
    EXPECT_EQ(placeholder_type_eq(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace vmq::pptx::read

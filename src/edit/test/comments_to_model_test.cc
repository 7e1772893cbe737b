#include <gtest/gtest.h>

#include "edit/comments/comments_to_model.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit {
namespace {

using testing::comment_on;

const std::map<std::string, std::string, std::less<>> kSlides = {{"ppt/slides/slide1.xml", "slide:0:256"}};
const char* kSlide = "ppt/slides/slide1.xml";

std::vector<std::string> ids(const std::vector<CommentRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.id);
  return out;
}

TEST(CommentsToModel, PositionsCountLeftOutComments) {
  auto rows = comments_to_model({comment_on("1", kSlide), comment_on("2", "ppt/slides/none.xml"), comment_on("3", kSlide)},
                                {}, kSlides);
  EXPECT_EQ(ids(rows), (std::vector<std::string>{"comment:0:1", "comment:2:3"}));
  EXPECT_EQ(rows[0].author, "");
  EXPECT_TRUE(comments_to_model({comment_on("1", kSlide)}, {}, {}).empty());
}

TEST(CommentsToModel, ParentsAuthorsAndOrder) {
  pptx::CommentAuthor author;
  author.id = "0";
  author.name = "Ada";
  author.initials = "A";
  auto resolved = comment_on("5", kSlide, "2024-01-01");
  resolved.status = "resolved";
  auto almost = comment_on("6", kSlide, "2024-01-01");
  almost.status = "Resolved";
  auto rows = comments_to_model({comment_on("1", kSlide, "2024-03-01"), comment_on("1", kSlide, "2024-02-01"),
                                 comment_on("2", kSlide, "2024-03-02", "1"), comment_on("3", kSlide, std::nullopt, "2"),
                                 comment_on("4", kSlide, std::nullopt, "9"), resolved, almost},
                                {author}, kSlides);
  EXPECT_EQ(ids(rows), (std::vector<std::string>{"comment:3:3", "comment:4:4", "comment:5:5", "comment:6:6",
                                                 "comment:1:1", "comment:0:1", "comment:2:2"}));
  EXPECT_EQ(rows.back().parentId, "comment:0:1");  // the first comment of that id
  EXPECT_EQ(rows[0].parentId, std::nullopt);       // a reply to a reply reads as top-level
  EXPECT_EQ(rows[1].parentId, std::nullopt);       // unknown parent
  EXPECT_TRUE(rows[2].resolved);
  EXPECT_FALSE(rows[3].resolved);
  EXPECT_EQ(rows[0].author, "Ada");
  EXPECT_EQ(rows[0].initials, "A");
}

}  // namespace
}  // namespace vmq::edit

#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/comments/comment_rows.h"
#include "edit/schema/deck_schema.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

using crdt::Any;

struct RowSpec {
  const char* id;
  const char* slide;   // nullptr: no key
  const char* created; // nullptr: no key
  const char* parent;  // nullptr: no key
};

class CommentDeck : public ::testing::Test {
 protected:
  crdt::Doc doc{2};
  void SetUp() override { ASSERT_FALSE(hydrate_document(doc, std::string("\0\0", 2)).has_value()); }
  void add(const std::vector<RowSpec>& specs) {
    auto txn = doc.transact();
    doc.get_or_create_map(kSlidesRoot).set_map(*txn, "slide:0:256");
    auto comments = doc.get_or_create_map(kCommentsRoot);
    for (const auto& s : specs) {
      auto row = comments.set_map(*txn, s.id);
      row.set(*txn, "id", Any::string(s.id));
      if (s.slide) row.set(*txn, "slideId", Any::string(s.slide));
      if (s.created) row.set(*txn, "created", Any::string(s.created));
      if (s.parent) row.set(*txn, "parentId", Any::string(s.parent));
    }
  }
  crdt::MapRef comments() { return doc.get_or_create_map(kCommentsRoot); }
};

TEST_F(CommentDeck, ListingOrderLeavesOutRowsWithoutTheirSlide) {
  const char* s = "slide:0:256";
  add({{"comment:3:c", s, "2024-01-02", nullptr},
       {"comment:0:a", s, "2024-01-02", nullptr},
       {"comment:2:b", s, nullptr, nullptr},
       {"comment:1:x", "slide:9:999", nullptr, nullptr},
       {"comment:4:y", nullptr, nullptr, nullptr},
       {"comment:5:d", s, "2023-12-31", nullptr}});
  auto rows = list_comments(doc);
  ASSERT_TRUE(rows.ok());
  std::vector<std::string> ids;
  for (const auto& row : *rows) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"comment:2:b", "comment:5:d", "comment:0:a", "comment:3:c"}));
}

TEST_F(CommentDeck, EffectiveParentsKeepTwoLevels) {
  const char* s = "slide:0:256";
  add({{"A", s, nullptr, nullptr},
       {"B", s, nullptr, "A"},
       {"C", s, nullptr, "B"},
       {"D", s, nullptr, "C"},
       {"self", s, nullptr, "self"},
       {"orphan", s, nullptr, "gone"},
       {"loop1", s, nullptr, "loop2"},
       {"loop2", s, nullptr, "loop1"}});
  const struct {
    const char* id;
    const char* parent;  // nullptr: top-level
  } cases[] = {{"A", nullptr},      {"B", "A"},           {"C", nullptr},     {"D", "C"},
               {"self", nullptr},   {"orphan", nullptr},  {"loop1", nullptr}, {"loop2", nullptr}};
  for (const auto& c : cases) {
    auto row = read_comment_row(comments(), c.id);
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->parentId, c.parent ? std::optional<std::string>(c.parent) : std::nullopt) << c.id;
  }
}

TEST_F(CommentDeck, EntriesBySlideAndParent) {
  add({{"A", "slide:0:256", nullptr, nullptr}, {"B", "slide:1:257", nullptr, "A"}});
  {
    auto txn = doc.transact();
    comments().set(*txn, "C", Any::string("slide:0:256"));
  }
  std::vector<std::string> on_slide, replies;
  for (const auto& [key, value] : comments().entries()) {
    if (auto id = comment_id_on_slide(key, value, "slide:0:256")) on_slide.push_back(*id);
    if (auto id = comment_parent_id(key, value, "A")) replies.push_back(*id);
  }
  EXPECT_EQ(on_slide, std::vector<std::string>{"A"});
  EXPECT_EQ(replies, std::vector<std::string>{"B"});
}

TEST_F(CommentDeck, CoordinatesAndFailures) {
  add({{"A", "slide:0:256", nullptr, nullptr}});
  const struct {
    Any value;
    int64_t read;
  } cases[] = {{Any::number(12.9), 12},
               {Any::number(-12.9), -12},
               {Any::number(1e300), INT64_MAX},
               {Any::number(-1e300), INT64_MIN},
               {Any::integer(7), 7},
               {Any::string("5"), 0}};
  for (const auto& c : cases) {
    {
      auto txn = doc.transact();
      comment_row(comments(), "A")->set(*txn, "x", c.value);
    }
    EXPECT_EQ(read_comment_row(comments(), "A")->xEmu, c.read);
  }
  EXPECT_EQ(fmt_edit_error(comment_row(comments(), "Z").error()), "comment Z was not found");
  EXPECT_EQ(fmt_edit_error(read_comment_row(comments(), "Z").error()), "invalid deck state: comment Z is not a map");
  {
    auto txn = doc.transact();
    comments().set(*txn, "bad", Any::string("x"));
  }
  EXPECT_EQ(fmt_edit_error(list_comments(doc).error()), "invalid deck state: comment bad is not a map");
}

TEST_F(CommentDeck, FlavourIsModernOnlyForTheExactText) {
  const struct {
    Any value;
    bool modern;
  } cases[] = {{Any::string("modern"), true}, {Any::string("Modern"), false}, {Any::string("legacy"), false},
               {Any::boolean(true), false}};
  for (const auto& c : cases) {
    {
      auto txn = doc.transact();
      doc.get_or_create_map(kMetaRoot).set(*txn, "commentFlavor", c.value);
    }
    EXPECT_EQ(*read_comment_flavor(doc), c.modern);
    EXPECT_EQ(check_modern_comments(doc).has_value(), !c.modern);
  }
  EXPECT_EQ(fmt_edit_error(*check_modern_comments(doc)),
            "invalid comment: legacy comments carry no replies or status; switch the deck to modern comments");
}

}  // namespace
}  // namespace vmq::edit

/*
 * Removes shapes from a freshly bootstrapped document and counts the shape and story rows left
 * over. Each test calls `remove`, which wraps `remove_shape_subtrees` in a transaction of its own;
 * some first damage or extend the tree to reach the error paths. The starting point is 8 shape
 * rows and 9 stories.
 */
#include <gtest/gtest.h>

#include "edit/bootstrap/shape_rows.h"
#include "edit/rows/row_values.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit {
namespace {

using testing::bootstrapped;
using testing::keys_of;
using testing::small_package;
using Strings = std::vector<std::string>;

class RemoveShapes : public ::testing::Test {
 protected:
  // The framework builds a new fixture object for each test, so removals in one test do not affect
  // another.
  std::unique_ptr<crdt::Doc> doc = bootstrapped(small_package());
  crdt::MapRef shapes() { return doc->get_or_create_map(kShapesRoot); }
  crdt::MapRef stories() { return doc->get_or_create_map(kStoriesRoot); }
  EditStatus remove(const Strings& ids) {
    // The transaction ends when this function returns, so the checks that follow read the document
    // after it has closed.
    auto txn = doc->transact();
    return remove_shape_subtrees(*txn, ids);
  }
  void set_children(const std::string& id, const Strings& children) {
    auto txn = doc->transact();
    auto row = testing::row_in(*doc, kShapesRoot, id);
    row.set(*txn, "children", string_list_value(children));
  }
};

TEST_F(RemoveShapes, GroupTakesItsDescendantsAndTheirStories) {
  ASSERT_FALSE(remove({"slide:0:256:shape:3"}).has_value());
  // The group's id is a prefix of its descendants' ids, so one substring search covers all four
  // rows.
  for (const auto& key : keys_of(shapes())) EXPECT_EQ(key.find("shape:3"), std::string::npos) << key;
  EXPECT_EQ(shapes().size(), 4u);
  EXPECT_FALSE(stories().contains("story:slide:0:256:shape:3.0:0"));
  EXPECT_FALSE(stories().contains("story:slide:0:256:shape:3.1.0:0"));
  EXPECT_TRUE(stories().contains("story:slide:0:256:shape:0:0"));
}

TEST_F(RemoveShapes, AncestorAndDescendantTogetherRemoveEachRowOnce) {
  // "shape:3.1" is named directly and reached again through its parent. The group's four rows and
  // the table leave 8 - 5 = 3 shapes; their 2 + 6 stories leave only the title's.
  ASSERT_FALSE(remove({"slide:0:256:shape:3.1", "slide:0:256:shape:3", "slide:0:256:shape:2"}).has_value());
  EXPECT_EQ(shapes().size(), 3u);
  EXPECT_EQ(stories().size(), 1u);
}

TEST_F(RemoveShapes, FailuresRemoveNothing) {
  struct Case {
    const char* name;
    Strings ids;
    const char* text;
  };
  // Closes a loop: 3 leads to 3.1, then to 3.1.0, and back to 3.
  set_children("slide:0:256:shape:3.1.0", {"slide:0:256:shape:3"});
  const Case cases[] = {
      {"missing row", {"slide:0:256:shape:0", "slide:0:256:shape:42"}, "shape slide:0:256:shape:42 was not found"},
      {"cycle", {"slide:0:256:shape:3"}, "invalid deck state: shape cycle at slide:0:256:shape:3"},
  };
  for (const auto& c : cases) {
    auto failed = remove(c.ids);
    ASSERT_TRUE(failed.has_value()) << c.name;
    EXPECT_EQ(fmt_edit_error(*failed), c.text) << c.name;
    // In the first case the title exists and is listed before the missing id, so a full count
    // shows that nothing is deleted until the whole request has been checked.
    EXPECT_EQ(shapes().size(), 8u) << c.name;
    EXPECT_EQ(stories().size(), 9u) << c.name;
  }
}

TEST_F(RemoveShapes, StoryListOfAnotherKindFails) {
  {
    // The inner scope ends this transaction before `remove` opens the next one.
    auto txn = doc->transact();
    testing::row_in(*doc, kShapesRoot, "slide:0:256:shape:0").set(*txn, "textStories", crdt::Any::string("x"));
  }
  auto failed = remove({"slide:0:256:shape:0"});
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(fmt_edit_error(*failed), "invalid deck state: textStories is not an array");
}

TEST_F(RemoveShapes, DeepChainsStopAtTheNestingLimit) {
  // 130 rows, each the only child of the one before.
  {
    auto txn = doc->transact();
    auto root = shapes();
    for (int i = 0; i < 130; ++i) {
      auto row = root.set_map(*txn, "deep:" + std::to_string(i));
      Strings children;
      if (i + 1 < 130) children.push_back("deep:" + std::to_string(i + 1));
      // These rows hold nothing but "children", so the successful removal below also shows that a
      // row without "textStories" is accepted.
      row.set(*txn, "children", string_list_value(children));
    }
  }
  auto failed = remove({"deep:0"});
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(fmt_edit_error(*failed), "invalid deck state: shape nesting exceeds 128 levels");
  // Starting at "deep:10" leaves a chain of 120 rows, within the limit. Rows 0 to 9 stay, next to
  // the 8 bootstrapped ones.
  ASSERT_FALSE(remove({"deep:10"}).has_value());
  EXPECT_EQ(shapes().size(), 8u + 10u);
}

}  // namespace
}  // namespace vmq::edit

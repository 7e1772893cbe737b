/*
 * Checks that Boxed behaves as a value although it holds its content through a pointer. The cases
 * cover copying inside a record, assignment between absent and present states, and reading through
 * the calls it shares with std::optional.
 */
#include "values/boxed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vmq {
namespace {

struct Record {
  std::string name;
  Boxed<std::vector<int>> numbers;
  // The defaulted comparison goes member by member, so numbers is compared by Boxed's own
  // operator, by content and not by address.
  bool operator==(const Record&) const = default;
};

TEST(Boxed, CopiesOwnTheirValueAndCompareByValue) {
  Record a{"a", std::vector<int>{1, 2}};
  Record b = a;
  ASSERT_TRUE(b.numbers.has_value());
  // Different addresses show that the copy allocated its own vector, so the push_back below can't
  // reach a.
  EXPECT_NE(&*a.numbers, &*b.numbers);
  EXPECT_EQ(a, b);
  b.numbers->push_back(3);
  EXPECT_EQ(a.numbers->size(), 2u);
  EXPECT_FALSE(a == b);
  b.numbers.reset();
  EXPECT_FALSE(a == b);
  a.numbers = std::nullopt;
  EXPECT_EQ(a, b);  // both absent
}

TEST(Boxed, AssignmentCoversEveryPairOfStates) {
  Boxed<std::string> full(std::string("x")), other(std::string("y")), empty;
  Boxed<std::string> target = empty;
  target = full;  // absent <- present
  EXPECT_EQ(*target, "x");
  target = other;  // present <- present
  EXPECT_EQ(*target, "y");
  target = target;  // self
  EXPECT_EQ(*target, "y");
  target = empty;  // present <- absent
  EXPECT_FALSE(target);
  // The target is absent here, so this assignment has to allocate a new string.
  target = std::string("z");
  EXPECT_EQ(target, std::string("z"));
  target = std::optional<std::string>();
  EXPECT_EQ(target, std::nullopt);
  target = std::optional<std::string>("w");
  EXPECT_EQ(target.as_optional(), std::optional<std::string>("w"));
  Boxed<std::string> moved = std::move(target);
  EXPECT_EQ(*moved, "w");
}

TEST(Boxed, ReadsLikeAnOptional) {
  Boxed<std::string> value;
  EXPECT_EQ(value.value_or("fallback"), "fallback");
  EXPECT_THROW(value.value(), std::bad_optional_access);
  // The arguments go on to the string constructor: 3 and 'a' make "aaa".
  value.emplace(3, 'a');
  EXPECT_EQ(value.value(), "aaa");
  EXPECT_EQ(value->size(), 3u);
  EXPECT_EQ(value.value_or("fallback"), "aaa");
  EXPECT_TRUE(value == std::optional<std::string>("aaa"));
  EXPECT_FALSE(value == std::optional<std::string>());
}

}  // namespace
}  // namespace vmq

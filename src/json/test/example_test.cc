// The worked example: reading and writing the example records.
#include <gtest/gtest.h>

#include "json/test/example_records.h"

namespace vmq::json::example {
namespace {

TEST(Example, ReadsAndWritesASlide) {
  const std::string text =
      R"({"partPath":"ppt/slides/slide1.xml","layoutPartPath":null,"flavor":"modern",)"
      R"("colorMap":{"bg1":"lt1","tx1":"dk1","bg1":"dk2"},)"
      R"("shapes":[{"kind":"box","id":2,"name":"Title","description":null,"crop":[1,2,3,4]},)"
      R"({"name":"G","kind":"group","id":3,"description":"d","children":[{"kind":0,"id":4,"name":"x","description":null}]}],)"
      R"("guides":{"b":2,"a":1},"bulletSize":{"value":0.5,"type":"percent"},"rows":[["a","b"],{"texts":["c"],"height":7}],)"
      R"("unknown":[[[{"deep":true}]]],"hex":"00ff","zoom":1})";
  auto slide = from_bytes<Slide>(text);
  ASSERT_TRUE(slide.ok()) << slide.error().text();
  EXPECT_EQ(slide->flavor, Flavor::Modern);
  ASSERT_EQ(slide->color_map.size(), 2u);
  EXPECT_EQ(*slide->color_map.get("bg1"), "dk2");
  EXPECT_EQ(slide->color_map.entries()[0].first, "bg1");
  ASSERT_EQ(slide->shapes.size(), 2u);
  const Box& box = std::get<Box>(slide->shapes[0]);
  EXPECT_EQ(box.header.name, "Title");
  EXPECT_EQ(box.crop, (Crop{1, 2, 3, 4}));
  const Group& group = std::get<Group>(slide->shapes[1]);
  ASSERT_EQ(group.children.size(), 1u);  // the child's kind given by index 0 (box)
  EXPECT_EQ(slide->bytes, std::string("\x00\xff", 2));

  EXPECT_EQ(to_json(*slide),
            R"({"partPath":"ppt/slides/slide1.xml","layoutPartPath":null,"flavor":"modern",)"
            R"("colorMap":{"bg1":"dk2","tx1":"dk1"},)"
            R"("shapes":[{"kind":"box","id":2,"name":"Title","description":null,"crop":{"left":1,"top":2,"right":3,"bottom":4}},)"
            R"({"kind":"group","id":3,"name":"G","description":"d","children":[{"kind":"box","id":4,"name":"x","description":null}]}],)"
            R"("guides":{"a":1,"b":2},"bulletSize":{"type":"percent","value":0.5},"rows":[["a","b"],{"texts":["c"],"height":7}],)"
            R"("hex":"00ff","zoom":1.0,"revision":0,"level":0})");
}

TEST(Example, MinimalSlideTakesDefaults) {
  auto slide = from_text<Slide>(R"({"partPath":"p"})");
  ASSERT_TRUE(slide.ok()) << slide.error().text();
  EXPECT_EQ(to_json(*slide),
            R"({"partPath":"p","layoutPartPath":null,"flavor":"legacy","colorMap":{},"shapes":[],"zoom":1.0,"revision":0,"level":0})");
}

TEST(Example, ReadsFromABufferedValue) {
  auto value = from_bytes<Value>(R"({"kind":"group","id":1,"name":"g","description":null,"children":[]})");
  ASSERT_TRUE(value.ok());
  auto node = from_value<Node>(*value);
  ASSERT_TRUE(node.ok()) << node.error().text();
  EXPECT_TRUE(std::holds_alternative<Group>(*node));
  // Errors of the buffered step carry no position.
  auto broken = from_value<Node>(*from_bytes<Value>(R"({"kind":"group","id":1})"));
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().text(), "missing field `children`");
}

TEST(Example, BudgetedWritingChargesTheCompactLength) {
  Crop crop{1, -2, 30, 400};
  const std::string compact = to_json(crop);
  BudgetedWriter exact(compact.size());
  EXPECT_FALSE(write_budgeted(exact, crop).has_value());
  EXPECT_EQ(exact.remaining(), 0u);
  BudgetedWriter short_by_one(compact.size() - 1);
  auto error = write_budgeted(short_by_one, crop);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->text(), "over budget");
}

}  // namespace
}  // namespace vmq::json::example

#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/rows/graphic_parses.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/object_ids.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

using crdt::Any;

class ShapeRowColumns : public ::testing::Test {
 protected:
  crdt::Doc doc{4};
  crdt::MapRef row() { return doc.get_or_create_map("row"); }
  void put(std::string_view key, Any value) {
    auto txn = doc.transact();
    row().set(*txn, key, std::move(value));
  }
  std::optional<std::string> text(std::string_view key) { return map_get_string(row(), key); }
};

TEST_F(ShapeRowColumns, AbsentColumnsReadAsNothing) {
  EXPECT_TRUE(get_adjust_values_json(row())->empty());
  EXPECT_FALSE(get_placeholder_json(row())->has_value());
  EXPECT_FALSE(get_blip_effects_json(row())->has_value());
  EXPECT_FALSE(get_graphic_json(row())->has_value());
  EXPECT_FALSE(get_fill_json(row())->has_value());
  EXPECT_FALSE(get_outline_json(row())->has_value());
  // A value that is not a string is no column text either.
  put("placeholderJson", Any::number(3));
  EXPECT_FALSE(get_placeholder_json(row())->has_value());
}

TEST_F(ShapeRowColumns, TextsThatDoNotParseAreDeckState) {
  const struct {
    const char* key;
    const char* text;
    std::function<std::optional<EditError>(const crdt::MapRef&)> read;
  } cases[] = {
      {"adjustValuesJson", "{\"adj\":}", [](const crdt::MapRef& r) { auto v = get_adjust_values_json(r); return v ? std::nullopt : std::optional(v.error()); }},
      {"placeholderJson", "[", [](const crdt::MapRef& r) { auto v = get_placeholder_json(r); return v ? std::nullopt : std::optional(v.error()); }},
      {"blipEffectsJson", "{}", [](const crdt::MapRef& r) { auto v = get_blip_effects_json(r); return v ? std::nullopt : std::optional(v.error()); }},
      {"graphicJson", "{\"type\":\"table\"} x", [](const crdt::MapRef& r) { auto v = get_graphic_json(r); return v ? std::nullopt : std::optional(v.error()); }},
      {"fillJson", "nul", [](const crdt::MapRef& r) { auto v = get_fill_json(r); return v ? std::nullopt : std::optional(v.error()); }},
  };
  for (const auto& c : cases) {
    put(c.key, Any::string(c.text));
    auto error = c.read(row());
    ASSERT_TRUE(error.has_value()) << c.key;
    EXPECT_EQ(error->kind, EditErrorKind::InvalidDeckState) << c.key;
    EXPECT_NE(fmt_edit_error(*error).find(" at line 1 column "), std::string::npos) << fmt_edit_error(*error);
  }
}

// A kept parse stands in for a parse only while the row's text is byte for
// byte the one it came from; everything else reads as get_graphic_json does.
TEST_F(ShapeRowColumns, GraphicParsesReadAsGetGraphicJson) {
  auto chart_text = [](std::string id) {
    std::string text;
    pptx::write_graphic_frame_data(pptx::ChartReference{std::move(id), "ppt/charts/chart1.xml"}, text);
    return text;
  };
  const std::string long_id(GraphicParses::kKeptFrom, 'r');
  const struct {
    std::optional<std::string> text;  // none: the column removed
    size_t kept;                      // parses kept after the read
  } reads[] = {
      {chart_text(long_id), 1},
      {chart_text(long_id), 1},                // the kept parse
      {chart_text(long_id + "s"), 1},          // another text: parsed again
      {chart_text(long_id) + " x", 1},         // does not parse, and is not kept
      {chart_text(long_id) + " x", 1},
      {chart_text("rId1"), 1},                 // too short to keep
      {std::nullopt, 1},
      {chart_text(long_id), 1},
  };
  GraphicParses parses;
  for (size_t i = 0; i < std::size(reads); ++i) {
    if (reads[i].text) {
      put("graphicJson", Any::string(*reads[i].text));
    } else {
      auto txn = doc.transact();
      row().remove(*txn, "graphicJson");
    }
    auto expected = get_graphic_json(row());
    auto read = parses.read(row(), "shape:1");
    ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(expected)) << i;
    if (read) {
      EXPECT_EQ(*read, *expected) << i;
    } else {
      EXPECT_EQ(fmt_edit_error(read.error()), fmt_edit_error(expected.error())) << i;
    }
    EXPECT_EQ(parses.size(), reads[i].kept) << i;
  }
  // A parse stays while some read asks for it between two drops.
  parses.drop_unused();
  EXPECT_EQ(parses.size(), 1u);
  ASSERT_TRUE(parses.read(row(), "shape:1"));
  parses.drop_unused();
  EXPECT_EQ(parses.size(), 1u);
  parses.drop_unused();
  EXPECT_EQ(parses.size(), 0u);
}

TEST_F(ShapeRowColumns, WritersReplaceOneKey) {
  drawingml::ShapeFill fill;
  fill.type = "solid";
  fill.color.emplace().rgb = "FF0000";
  {
    auto txn = doc.transact();
    EXPECT_FALSE(put_fill_json(row(), *txn, fill));
    // No fill, no outline: the earlier value stays, nothing new appears.
    EXPECT_FALSE(put_fill_json(row(), *txn, std::nullopt));
    EXPECT_FALSE(put_outline_json(row(), *txn, std::nullopt));
    EXPECT_FALSE(put_adjust_values_json(row(), *txn, {}));
    EXPECT_FALSE(put_blip_effects_json(row(), *txn, {}));
  }
  EXPECT_EQ(**get_fill_json(row()), fill);
  EXPECT_FALSE(row().contains("outlineJson"));
  EXPECT_EQ(text("adjustValuesJson"), "{}");
  EXPECT_EQ(text("blipEffectsJson"), "[]");
  {
    auto txn = doc.transact();
    put_adjust_values_json(row(), *txn, {{"adj2", 0.75}, {"adj10", 0.5}, {"adj1", 0.25}});
  }
  EXPECT_EQ(text("adjustValuesJson"), R"({"adj1":0.25,"adj10":0.5,"adj2":0.75})");
  EXPECT_EQ(*get_adjust_values_json(row()), (pptx::AdjustValues{{"adj1", 0.25}, {"adj10", 0.5}, {"adj2", 0.75}}));
  EXPECT_EQ(row().size(), 3u);
}

TEST(RowLookupsInWriteTransactions, SameFailuresAsReads) {
  crdt::Doc doc(3);
  auto txn = doc.transact();
  EXPECT_EQ(fmt_edit_error(shape_row_mut(*txn, "s1").error()), "invalid deck state: missing pptx:shapes");
  EXPECT_EQ(fmt_edit_error(slide_row_mut(*txn, "s1").error()), "invalid deck state: missing pptx:slides");
  EXPECT_EQ(fmt_edit_error(slide_order_mut(*txn).error()), "invalid deck state: missing slide order");
  EXPECT_EQ(fmt_edit_error(root_map_mut(*txn, kCommentsRoot).error()), "invalid deck state: missing pptx:comments");
  auto shapes = doc.get_or_create_map(kShapesRoot);
  shapes.set_map(*txn, "s1");
  auto slides = doc.get_or_create_map(kSlidesRoot);
  slides.set(*txn, "slide:0:1", Any::string("not a row"));
  EXPECT_TRUE(shape_row_mut(*txn, "s1").ok());
  EXPECT_EQ(slide_row_mut(*txn, "slide:0:1").error().kind, EditErrorKind::SlideNotFound);
  // A root of another type is found but gives an empty handle, which the row
  // lookups report as a missing row.
  doc.get_or_create_array(kStoriesRoot);
  auto stories = root_map_mut(*txn, kStoriesRoot);
  ASSERT_TRUE(stories.ok());
  EXPECT_FALSE(stories->valid());
}

struct CountingSession {
  uint64_t next = 41;
  uint64_t client_id() const { return 7; }
  uint64_t take_object_number() { return next++; }
};

TEST(ObjectIds, TemplateAndCounter) {
  CountingSession session;
  EXPECT_EQ(new_object_id(session, "shape"), "shape:7:41");
  EXPECT_EQ(new_object_id(session, "para"), "para:7:42");
  EXPECT_EQ(object_id("slide", 9007199254740990ULL, 0), "slide:9007199254740990:0");
}

}  // namespace
}  // namespace vmq::edit

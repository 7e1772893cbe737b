// Tables: full and plain row forms, cells, flags and borders, the stored
// table stream, and the budgeted writers.
#include <gtest/gtest.h>

#include <string>

#include "json/codec.h"
#include "pptx/model/table/stored_table.h"
#include "pptx/model/text/text_body_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/test/model_tree_builders.h"

namespace vmq::pptx {
namespace {

std::string body_json(const TextBody& body) {
  std::string out;
  write_text_body_json(body, out);
  return out;
}

// Reads `text` as graphicJson and writes it back, or gives the error text.
std::string reread(const std::string& text) {
  auto data = read_graphic_frame_data_json(text);
  if (!data.ok()) return data.error().text();
  std::string out;
  write_graphic_frame_data(*data, out);
  return out;
}

TEST(ModelTreeTable, FullAndPlainRowForms) {
  const std::string empty = body_json(TextBody{});
  const std::string a = body_json(testing::make_text("a"));
  const std::string cell = R"({"text":)" + empty + "}";
  struct Case {
    std::string table;    // members beside "type"
    std::string written;  // the members as written back
  };
  const Case cases[] = {
      {"", R"("rows":[])"},
      {R"("grid":[],"properties":{},"rows":[])", R"("rows":[])"},
      {R"("rows":[[)" + a + "," + empty + "]]", R"("rows":[[)" + a + "," + empty + "]]"},
      // A full-form row that is plain is written back plain.
      {R"("rows":[{"height":0,"cells":[)" + cell + "]}]", R"("rows":[[)" + empty + "]]"},
      {R"("rows":[[],[0,[]]])", R"("rows":[[],[]])"},
      // One row with a height puts every row in the full form.
      {R"("rows":[[)" + empty + R"(],{"height":5,"cells":[]}])",
       R"("rows":[{"height":0,"cells":[)" + cell + R"(]},{"height":5,"cells":[]}])"},
      {R"("rows":[{"cells":[{"text":)" + empty + R"(,"gridSpan":2,"merged":false,"rowSpan":0,"id":1}]}])",
       R"("rows":[{"height":0,"cells":[{"text":)" + empty + R"(,"gridSpan":2,"rowSpan":0}]}])"},
      {R"("rows":[{"cells":[{"text":)" + empty + R"(,"borders":{"top":{},"left":null}}]}])",
       R"("rows":[{"height":0,"cells":[{"text":)" + empty + R"(,"borders":{"top":{}}}]}])"},
      {R"("rows":[{"cells":[{"text":)" + empty + R"(,"borders":{"left":null}}]}])", R"("rows":[[)" + empty + "]]"},
      {R"("rows":[{"cells":[[)" + empty + R"(,1,1,false,null]]}])", R"("rows":[[)" + empty + "]]"},
      {R"("properties":{"bandRow":true},"grid":[-5,10])",
       R"("grid":[-5,10],"properties":{"firstRow":false,"lastRow":false,"firstCol":false,"lastCol":false,"bandRow":true,"bandCol":false},"rows":[])"},
      {R"("properties":[false,false,false,false,false,false,"s"])",
       R"("properties":{"firstRow":false,"lastRow":false,"firstCol":false,"lastCol":false,"bandRow":false,"bandCol":false,"styleId":"s"},"rows":[])"},
      {R"("properties":[true])",
       R"("properties":{"firstRow":true,"lastRow":false,"firstCol":false,"lastCol":false,"bandRow":false,"bandCol":false},"rows":[])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::string text = R"({"type":"table")" + (c.table.empty() ? "" : "," + c.table) + "}";
    EXPECT_EQ(reread(text), R"({"type":"table",)" + c.written + "}");
  }
}

TEST(ModelTreeTable, TableErrors) {
  const std::string empty = body_json(TextBody{});
  const std::string untagged = "data did not match any variant of untagged enum Row";
  struct Case {
    std::string table;
    std::string error;
  };
  const Case cases[] = {
      {R"("grid":null)", "invalid type: null, expected a sequence"},
      {R"("grid":[1.5])", "invalid type: floating point `1.5`, expected i64"},
      {R"("grid":[9223372036854775808])", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"("grid":[],"grid":[])", "duplicate field `grid`"},
      {R"("properties":null)", "invalid type: null, expected struct TableProperties"},
      {R"("properties":{"bandRow":1})", "invalid type: integer `1`, expected a boolean"},
      {R"("properties":{"bandRow":true,"bandRow":true})", "duplicate field `bandRow`"},
      {R"("properties":{"styleId":5})", "invalid type: integer `5`, expected a string"},
      {R"("properties":[1,2,3,4,5,6,7,8])", "invalid type: integer `1`, expected a boolean"},
      {R"("properties":[false,false,false,false,false,false,null,false])", "invalid length 8, expected 7 elements in sequence"},
      {R"("rows":{})", "invalid type: map, expected a sequence"},
      {R"("rows":[{"height":1}])", untagged},
      {R"("rows":[{"height":null,"cells":[]}])", untagged},
      {R"("rows":["x"])", untagged},
      {R"("rows":[null])", untagged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(reread(R"({"type":"table",)" + c.table + "}"), c.error);
  }
}

TEST(ModelTreeTable, CellReadingRules) {
  const std::string empty = body_json(TextBody{});
  struct Case {
    std::string cell;
    std::string error;  // "" when it reads
  };
  const Case cases[] = {
      {R"({"text":)" + empty + "}", ""},
      {R"({"text":)" + empty + R"(,"fill":null})", ""},
      {R"({"text":)" + empty + R"(,"borders":null})", "invalid type: null, expected struct TableCellBorders"},
      {R"({"text":)" + empty + R"(,"gridSpan":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"text":)" + empty + R"(,"gridSpan":2.0})", "invalid type: floating point `2.0`, expected u32"},
      {R"({"text":)" + empty + R"(,"gridSpan":"2"})", "invalid type: string \"2\", expected u32"},
      {R"({"text":)" + empty + R"(,"borders":{"left":{},"left":{}}})", "duplicate field `left`"},
      {R"({"text":)" + empty + R"(,"borders":[null,null,null,null,null]})", "invalid length 5, expected 4 elements in sequence"},
      {R"({"gridSpan":2})", "missing field `text`"},
      {"[]", "invalid length 0, expected struct TableCell with 6 elements"},
      {"7", "invalid type: integer `7`, expected struct TableCell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // Read through read_stored_table, which reports the full-form error
    // only when the plain form fails too; so read the cell list directly.
    auto value = json::from_text<json::Value>(R"({"height":0,"cells":[)" + c.cell + "]}");
    ASSERT_TRUE(value.ok());
    auto row = json::from_value<TableRow>(*value);
    EXPECT_EQ(row.ok() ? "" : row.error().text(), c.error);
  }
  auto null_cells = json::from_value<TableRow>(*json::from_text<json::Value>(R"({"cells":null})"));
  EXPECT_EQ(null_cells.error().text(), "invalid type: null, expected a sequence");
  auto only_height = json::from_value<TableRow>(*json::from_text<json::Value>(R"({"height":3})"));
  EXPECT_EQ(only_height.error().text(), "missing field `cells`");
}

TEST(ModelTreeTable, SpannedCellWithTopBorderIsWrittenWithItsSetMembersOnly) {
  TableCell cell;
  cell.text = TextBody{};
  cell.grid_span = 2;
  cell.borders.top = drawingml::ShapeOutline{};
  std::string out;
  write_table_cell(cell, out);
  EXPECT_EQ(out, R"({"text":)" + body_json(TextBody{}) + R"(,"gridSpan":2,"borders":{"top":{}}})");
}

struct Delivered {
  std::vector<int64_t> grid;
  uint64_t index;
  size_t cells;
};

TEST(ModelTreeTable, StoredTableStreamsRows) {
  const std::string empty = body_json(TextBody{});
  const std::string text = R"({"type":"table","rows":[[)" + empty + R"(],{"height":2,"cells":[]}],"grid":[7],)"
                           R"("rows":[[],[],[]],"grid":[1],"grid":[2],"x":{"deep":[[[]]]}} trailing)";
  StoredTableContext<std::string> context;
  std::vector<Delivered> seen;
  context.on_row = [&](const std::vector<int64_t>& grid, uint64_t index, TableRow&& row) -> std::variant<bool, std::string> {
    seen.push_back({grid, index, row.cells.size()});
    return true;
  };
  EXPECT_FALSE(read_stored_table(text, context).has_value());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].grid.empty());  // "rows" before any "grid"
  EXPECT_EQ(seen[0].cells, 1u);
  EXPECT_EQ(seen[1].index, 1u);
  EXPECT_EQ(seen[2].grid, std::vector<int64_t>{7});
  EXPECT_EQ(seen[2].index, 0u);  // a second "rows" counts from 0 again
  EXPECT_EQ(context.rows_delivered, 5u);
}

TEST(ModelTreeTable, StoredTableStopsAndFails) {
  const std::string rows = R"({"rows":[[],[],[],[]]})";
  {
    StoredTableContext<std::string> stop;
    stop.on_row = [](const std::vector<int64_t>&, uint64_t, TableRow&&) -> std::variant<bool, std::string> {
      return false;
    };
    EXPECT_FALSE(read_stored_table(rows, stop).has_value());
    EXPECT_EQ(stop.rows_delivered, 1u);
    // A syntax error after the stop still fails the read.
    auto error = read_stored_table(R"({"rows":[[],[1,}]})", stop);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text(), "expected value at line 1 column 16");
    EXPECT_EQ(stop.rows_delivered, 2u);
  }
  {
    StoredTableContext<std::string> fail;
    fail.on_row = [](const std::vector<int64_t>&, uint64_t index, TableRow&&) -> std::variant<bool, std::string> {
      if (index == 2) return std::string("handler gave up");
      return true;
    };
    auto error = read_stored_table(rows, fail);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, kRowHandlerFailed);
    EXPECT_EQ(fail.rows_delivered, 3u);
    EXPECT_EQ(fail.failure, "handler gave up");
  }
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "invalid type: sequence, expected a stored table at line 1 column 0"},
      {R"({"rows":{}})", "invalid type: map, expected table rows at line 1 column 8"},
      {R"({"grid":[1.5]})", "invalid type: floating point `1.5`, expected i64 at line 1 column 12"},
      {R"({"rows":[{"height":1}]})", "data did not match any variant of untagged enum StoredRow at line 1 column 22"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoredTableContext<std::string> context;
    context.on_row = [](const std::vector<int64_t>&, uint64_t, TableRow&&) -> std::variant<bool, std::string> {
      return true;
    };
    auto error = read_stored_table(c.text, context);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text(), c.error);
    EXPECT_FALSE(context.failure.has_value());
  }
}

TEST(ModelTreeTable, BudgetedWritersChargeTheCompactBytesAndStopCleanly) {
  const TableRow row = testing::make_table().rows[0];
  std::string compact;
  write_table_row(row, compact);
  json::BudgetedWriter exact(compact.size());
  EXPECT_FALSE(write_table_row_budgeted(exact, row).has_value());
  EXPECT_EQ(exact.remaining(), 0u);
  json::BudgetedWriter short_by_one(compact.size() - 1);
  auto error = write_table_row_budgeted(short_by_one, row);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->text(), "over budget");

  // A node with a plain table: the read-out writes its rows in full form.
  Table plain;
  plain.rows.emplace_back();
  plain.rows.back().cells.emplace_back();
  ShapeNode frame = testing::make_frame(3, plain);
  std::string node_text;
  write_shape_node(frame, node_text);
  std::string full = node_text;
  const std::string plain_rows = R"("rows":[[)" + body_json(TextBody{}) + "]]";
  full.replace(full.find(plain_rows), plain_rows.size(),
               R"("rows":[{"height":0,"cells":[{"text":)" + body_json(TextBody{}) + "}]}]");
  std::string group_text;
  write_shape_node(ShapeNode{testing::make_group(1, {frame})}, group_text);
  const size_t full_group = group_text.size() - node_text.size() + full.size();
  json::BudgetedWriter fits(full_group);
  EXPECT_FALSE(write_shape_node_budgeted(fits, ShapeNode{testing::make_group(1, {frame})}).has_value());
  EXPECT_EQ(fits.remaining(), 0u);
  json::BudgetedWriter tight(full_group - 1);
  auto over = write_shape_node_budgeted(tight, ShapeNode{testing::make_group(1, {frame})});
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->message, "over budget");
}

}  // namespace
}  // namespace vmq::pptx

// Column boundaries of a table: grid widths as proportions of the frame.
#include <gtest/gtest.h>

#include "render/frames/table_layout.h"

namespace vmq::render {
namespace {

constexpr int64_t kInch = 914400;

std::vector<float> widths(const std::vector<int64_t>& grid, size_t columns, float frame_w) {
  const std::vector<float> edges = table_column_edges(grid, columns, 10, frame_w);
  std::vector<float> out;
  for (size_t i = 1; i < edges.size(); ++i) out.push_back(edges[i] - edges[i - 1]);
  EXPECT_EQ(edges.front(), 10);
  return out;
}

void expect_widths(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << i;
}

TEST(TableColumns, GridIsASetOfProportions) {
  expect_widths(widths({kInch, kInch, 2 * kInch}, 3, 384), {96, 96, 192});
  expect_widths(widths({kInch, kInch, 2 * kInch}, 3, 768), {192, 192, 384});
}

TEST(TableColumns, ZeroWidthColumnsAndExtraCells) {
  // The zero column takes the rest of a wider frame...
  expect_widths(widths({kInch, 0}, 2, 288), {96, 192});
  // ...or the other column's width before scaling in a narrower one.
  expect_widths(widths({kInch, 0}, 2, 48), {24, 24});
  // Cells past the grid widen the table with the mean positive width.
  expect_widths(widths({kInch, 3 * kInch}, 3, 384 + 96 * 2), {96, 288, 192});
  // Nothing positive: equal shares of the frame.
  expect_widths(widths({0, -5}, 2, 100), {50, 50});
  expect_widths(widths({}, 4, 0), {0, 0, 0, 0});
}

}  // namespace
}  // namespace vmq::render

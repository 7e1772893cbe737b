// WMF records: object numbering, mapping, shapes and refusals.
#include <gtest/gtest.h>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

WmfBuilder boxed() {
  WmfHeader header;
  // A square of 1000 units makes one logical unit 0.001 of the frame, so 100 reads as 0.1 in the
  // expectations.
  header.placeable = std::array<int16_t, 4>{0, 0, 1000, 1000};
  // The builder is returned by value and its record calls return references to it, so a chain
  // started on boxed() must end in finish() within the same expression.
  return WmfBuilder(header);
}

// META_CREATEPENINDIRECT: style, width (x, y), colour.
std::vector<int64_t> pen(int style, int width, uint32_t color) {
  // The colour goes in as two words, low word first: 0x00FF00 becomes 0xFF00 and 0. The zero
  // before it is the y part of the width.
  return {style, width, 0, color & 0xFFFF, color >> 16};
}

TEST(WmfRecords, ObjectsTakeTheLowestFreeNumber) {
  // The font must use up number 1, or selecting 2 would miss the green pen. Deleting 0 frees the
  // lowest number, which the brush then takes, and its colour word 0x00FF is red. Selecting 9 must
  // leave both choices in force.
  auto paths = convert(boxed()
                           .record(0x02FA, pen(0, 10, 0x0000FF))   // 0
                           .record(0x02FB, {0, 0, 0})              // 1: a font
                           .record(0x02FA, pen(0, 20, 0x00FF00))   // 2
                           .record(0x012D, {2})
                           .rectangle(0, 0, 100, 100)
                           .record(0x01F0, {0})
                           .record(0x02FC, {0, 0x00FF, 0x00})     // brush: takes number 0
                           .record(0x012D, {0})
                           .record(0x012D, {9})                   // beyond the table: ignored
                           .rectangle(0, 0, 100, 100)
                           .finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 2u);
  EXPECT_EQ(style_text((*paths)[0]), "fill=#ffffff stroke=#00ff00/0.02 evenOdd");
  EXPECT_EQ(style_text((*paths)[1]), "fill=#ff0000 stroke=#00ff00/0.02 evenOdd");
}

TEST(WmfRecords, ViewportAndWindowExtents) {
  // Half the window extent as viewport: half size within the frame.
  auto half = convert(boxed().record(0x020E, {500, 500}).rectangle(0, 0, 500, 500).finish());
  ASSERT_TRUE(half);
  // The window stays 1000 wide, so 500 maps to 500 * 500 / 1000 = 250, which is 0.25 of the
  // unchanged frame.
  EXPECT_EQ(commands_text((*half)[0].path), "M0,0 L0.25,0 L0.25,0.25 L0,0.25 Z");
  // The y extent comes first, so both records have a zero height. A viewport may be flat, but the
  // mapping divides by the window extent, so a zero there is refused.
  EXPECT_TRUE(convert(boxed().record(0x020E, {0, 500}).rectangle(0, 0, 500, 500).finish()));
  EXPECT_FALSE(convert(boxed().record(0x020C, {0, 500}).rectangle(0, 0, 500, 500).finish()));
}

TEST(WmfRecords, LineRunStartsAtTheCurrentPositionAndFlushesOnce) {
  // Parameters are y first: {300, 200} is the point (200, 300), hence the last corner 0.2,0.3. The
  // final move flushes the run, and the end of the picture must not emit it a second time.
  auto paths = convert(boxed()
                           .record(0x0214, {100, 100})  // move to (100, 100)
                           .record(0x0213, {100, 200})  // line to (200, 100)
                           .record(0x0213, {300, 200})
                           .record(0x0214, {0, 0})
                           .finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ(commands_text((*paths)[0].path), "M0.1,0.1 L0.2,0.1 L0.2,0.3");
  EXPECT_EQ(style_text((*paths)[0]), "fill=none stroke=#000000/0 evenOdd");
}

TEST(WmfRecords, PolygonsAndPolyPolygons) {
  // Unlike the move and line records, point lists are x first: a count of 3, then (0, 0), (500, 0)
  // and (0, 500).
  auto polygon = convert(boxed().record(0x0324, {3, 0, 0, 500, 0, 0, 500}).finish());
  ASSERT_TRUE(polygon);
  EXPECT_EQ(commands_text((*polygon)[0].path), "M0,0 L0.5,0 L0,0.5 Z");
  auto polyline = convert(boxed().record(0x0325, {2, 0, 0, 500, 0}).finish());
  ASSERT_TRUE(polyline);
  EXPECT_EQ(style_text((*polyline)[0]), "fill=none stroke=#000000/0 evenOdd");
  // Two figures with counts 3 and 3 precede the twelve coordinates. Both triangles must land in
  // one path, each with its own close.
  auto two = convert(boxed().record(0x0538, {2, 3, 3, 0, 0, 100, 0, 0, 100, 500, 500, 600, 500, 500, 600}).finish());
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 1u);
  EXPECT_EQ(commands_text((*two)[0].path), "M0,0 L0.1,0 L0,0.1 Z M0.5,0.5 L0.6,0.5 L0.5,0.6 Z");
  // No polygons: accepted, nothing drawn.
  EXPECT_EQ(path_count(boxed().record(0x0538, {0}).rectangle(0, 0, 1, 1).finish()), 1u);
  EXPECT_FALSE(convert(boxed().record(0x0324, {0}).rectangle(0, 0, 1, 1).finish()));
  // Three points need six words, but four are present.
  EXPECT_FALSE(convert(boxed().record(0x0324, {3, 0, 0, 500, 0}).finish()));  // points beyond the record
}

TEST(WmfRecords, RestoreMinusOneRestoresTheNewestSave) {
  // The saves hold winding and then alternate, while winding is in force at the first restore.
  // Even-odd first and winding second shows that -1 takes the newest save and removes it.
  auto paths = convert(boxed()
                           .record(0x0106, {2})  // winding
                           .record(0x001E)
                           .record(0x0106, {1})
                           .record(0x001E)
                           .record(0x0106, {2})
                           .record(0x0127, {-1})
                           .rectangle(0, 0, 1, 1)
                           .record(0x0127, {-1})
                           .rectangle(0, 0, 1, 1)
                           .finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 2u);
  EXPECT_TRUE((*paths)[0].evenOdd);
  EXPECT_FALSE((*paths)[1].evenOdd);
}

TEST(WmfRecords, RefusedAndIgnored) {
  struct Case {
    const char* name;
    uint16_t function;
    std::vector<int64_t> params;
    bool plays;
  };
  // The last column tells records that are skipped or accepted from those that refuse the picture.
  // A raster operation of 7 passes here although the EMF player refuses it, and map mode text is
  // refused here although EMF accepts it.
  const Case cases[] = {
      {"set rop2 xor", 0x0104, {7}, true},
      {"escape", 0x0626, {1, 2, 3}, true},
      {"map mode anisotropic", 0x0103, {8}, true},
      {"map mode text", 0x0103, {1}, false},
      {"text out", 0x0521, {1, 0x41, 0, 0}, false},
      {"dashed pen", 0x02FA, pen(1, 1, 0), false},
      {"hatched brush", 0x02FC, {2, 0, 0, 0}, false},
      {"pie", 0x081A, {0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"fill mode zero", 0x0106, {0}, false},
      {"restore with nothing saved", 0x0127, {-1}, false},
      {"short rectangle", 0x041B, {1, 1}, false},
  };
  for (const Case& c : cases) {
    // The check is on has_value and not on the number of paths, so a refusal cannot be mistaken
    // for an empty drawing.
    EXPECT_EQ(convert(boxed().record(c.function, c.params).rectangle(0, 0, 1, 1).finish()).has_value(), c.plays)
        << c.name;
  }
}

}  // namespace
}  // namespace vmq::metafile::testing

// EMF records: what each draws, and which records refuse the picture.
#include <gtest/gtest.h>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

// Frame 0..99 inclusive: a logical unit is 0.01 frame units.
std::vector<MetafilePath> play(EmfBuilder& builder) {
  // A refused picture and an accepted one that draws nothing both come back as an empty vector, so
  // an empty result proves a refusal only when the picture holds a shape that would otherwise
  // draw.
  auto paths = convert(builder.finish());
  return paths ? *paths : std::vector<MetafilePath>{};
}

TEST(EmfRecords, PolyBezierOfFivePointsDrawsOneCubic) {
  EmfBuilder b;
  // The first point starts the curve and each further three make one cubic. Five points are 1 + 3
  // with one left over, so (90, 90) is dropped without refusing the record.
  b.poly(2, {{0, 0}, {10, 0}, {20, 10}, {30, 30}, {90, 90}});
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(commands_text(paths[0].path), "M0,0 C0.1,0 0.2,0.1 0.3,0.3");
  EXPECT_EQ(style_text(paths[0]), "fill=none stroke=#000000/0 evenOdd");
}

TEST(EmfRecords, LineTosThenEndGiveOneStrokedUnfilledPath) {
  EmfBuilder b;
  // Four records extend one figure, and the empty polyline-to must neither break the run nor add a
  // point. No record here paints the figure, so reaching the end of the picture has to flush it.
  b.record(27, {10, 10}).record(54, {20, 10}).poly(6, {}).poly(89, {{20, 20}, {10, 20}}, true);
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(commands_text(paths[0].path), "M0.1,0.1 L0.2,0.1 L0.2,0.2 L0.1,0.2");
  EXPECT_EQ(style_text(paths[0]), "fill=none stroke=#000000/0 evenOdd");
}

TEST(EmfRecords, PendingFigureIsStrokedWithThePenOfItsTime) {
  EmfBuilder b;
  // The lowest colour byte is red, so 0x0000FF comes out as #ff0000, and width 5 maps to 0.05. No
  // move precedes the line, so it starts at 0,0.
  b.record(38, {1, 0, 5, 0, 0x0000FF})  // red pen, width 5, in slot 1
      .record(37, {1})
      .record(54, {50, 50})
      .record(37, {0x80000007})  // black stock pen: flushes the line first
      .rectangle(0, 0, 10, 10);
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(commands_text(paths[0].path), "M0,0 L0.5,0.5");
  // If the selection took effect before the flush, this line would carry the black stock pen and
  // width 0 instead.
  EXPECT_EQ(style_text(paths[0]), "fill=none stroke=#ff0000/0.05 evenOdd");
  EXPECT_EQ(style_text(paths[1]), "fill=#ffffff stroke=#000000/0 evenOdd");
}

TEST(EmfRecords, DeletingTheSelectedPenKeepsItInUse) {
  EmfBuilder b;
  // Slot 1 is emptied while its pen is selected. The rectangle must still get green at 2 * 0.01 =
  // 0.02; a fall back to the default pen would show as #000000/0.
  b.record(38, {1, 0, 2, 0, 0x00FF00}).record(37, {1}).record(40, {1}).rectangle(0, 0, 10, 10);
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(style_text(paths[0]), "fill=#ffffff stroke=#00ff00/0.02 evenOdd");
}

TEST(EmfRecords, StockObjectsAndFarSlots) {
  EmfBuilder b;
  // Creating and selecting slot 5000 must both pass without refusing the picture. The single path
  // is the second rectangle: only the brush changed before it, so the null pen from slot 7 still
  // leaves it without a stroke.
  b.record(37, {0x80000005})                 // null brush
      .record(37, {0x8000000A})              // a stock font: no effect
      .record(39, {5000, 0, 0x123456})       // dropped: beyond the table
      .record(37, {5000})                    // ignored
      .record(38, {7, 5, 0, 0, 0})           // a null pen in slot 7
      .record(37, {7})
      .rectangle(0, 0, 10, 10)               // neither fill nor stroke: nothing
      .record(37, {0x80000004})              // black brush
      .rectangle(0, 0, 10, 10);
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(style_text(paths[0]), "fill=#000000 stroke=none evenOdd");
}

TEST(EmfRecords, RestoreMinusOneAfterThreeSavesRestoresTheThird) {
  EmfBuilder b;
  // A negative argument counts back from the newest save, and the restored save leaves the stack
  // together with those above it. With two left, -2 therefore reaches save 1 and empties the
  // stack.
  b.record(19, {2})                  // winding
      .record(33)                    // save 1: winding
      .record(19, {1})
      .record(33)                    // save 2: alternate
      .record(19, {2})
      .record(33)                    // save 3: winding
      .record(19, {1})
      .record(34, {-1})              // back to save 3, two left
      .rectangle(0, 0, 10, 10)
      .record(34, {-2})              // the oldest of the two left
      .rectangle(0, 0, 10, 10)
      .record(34, {-1})              // none left: refused
      .rectangle(0, 0, 10, 10);
  // The failing restore refuses the whole picture, so the two rectangles drawn before it are lost
  // as well.
  EXPECT_TRUE(play(b).empty());
  EmfBuilder ok;
  // A positive argument names a save by its position from the oldest. Each restore changes the
  // fill mode that was in force just before it, so a restore without effect would fail one of the
  // checks below.
  ok.record(19, {2}).record(33).record(19, {1}).record(33).record(19, {2}).record(33).record(19, {1})
      .record(34, {-1}).rectangle(0, 0, 10, 10).record(34, {2}).rectangle(0, 0, 10, 10)
      .record(34, {1}).rectangle(0, 0, 10, 10);
  auto paths = play(ok);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_FALSE(paths[0].evenOdd);  // save 3
  EXPECT_TRUE(paths[1].evenOdd);   // save 2 of the two left
  EXPECT_FALSE(paths[2].evenOdd);  // save 1
}

TEST(EmfRecords, PieWithEqualRaysDrawsTheFullEllipseThroughTheCentre) {
  EmfBuilder b;
  // The box 0,0 to 100,50 has its centre at (50, 25), and both rays pass through (100, 25). Equal
  // rays mean a full turn, not an empty sweep, so the first and last arc points coincide at
  // 1,0.25.
  b.record(47, {0, 0, 100, 50, 100, 25, 100, 25});
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  const auto& path = paths[0].path;
  ASSERT_EQ(path.size(), 67u);  // move to the centre, 65 arc points, close
  EXPECT_EQ(commands_text({path[0], path[1], path[65], path[66]}), "M0.5,0.25 L1,0.25 L1,0.25 Z");
  // Counter-clockwise by default: the arc first heads towards smaller y.
  const auto& second = std::get<drawingml::PathLine>(path[2].value);
  EXPECT_LT(second.y, 0.25);
}

TEST(EmfRecords, EllipseHasSixtyFourPointsStartingAtAngleZero) {
  EmfBuilder b;
  b.record(42, {0, 0, 100, 100});
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  // The closing command comes on top of the 64 points, and the first point is not repeated at the
  // end as it is in the full pie.
  ASSERT_EQ(paths[0].path.size(), 65u);
  const auto& first = std::get<drawingml::PathMove>(paths[0].path[0].value);
  const auto& next = std::get<drawingml::PathLine>(paths[0].path[1].value);
  EXPECT_EQ(first.x, 1.0);
  EXPECT_EQ(first.y, 0.5);
  // Since y grows downwards, a larger y means the ellipse runs the opposite way to the pie's
  // default arc.
  EXPECT_GT(next.y, 0.5);
}

TEST(EmfRecords, PathBracketFillsStrokesAndClips) {
  EmfBuilder b;
  // Shapes between records 59 and 60 are collected and not drawn, so the rectangle used as a clip
  // yields no path of its own and the total stays at two.
  b.record(59)
      .rectangle(10, 10, 50, 50)
      .record(60)
      .record(67, {5})  // clip to 0.1..0.5
      .record(59)
      .poly(3, {{0, 0}, {90, 0}, {90, 90}})
      .record(60)
      .record(62)  // fill: under the clip
      .record(75, {0, 5})  // clip removed
      .record(59)
      .record(27, {0, 0})
      .record(54, {10, 0})
      .record(61)
      .record(60)
      .record(64);  // stroke
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(commands_text(paths[0].path), "M0,0 L0.9,0 L0.9,0.9 Z");
  // The clip travels beside the geometry: the triangle keeps its corners at 0.9 although the clip
  // ends at 0.5.
  EXPECT_EQ(style_text(paths[0]), "fill=#ffffff stroke=none evenOdd clip=0.1,0.1,0.5,0.5");
  EXPECT_EQ(commands_text(paths[1].path), "M0,0 L0.1,0 Z");
  EXPECT_EQ(style_text(paths[1]), "fill=none stroke=#000000/0 evenOdd");
}

TEST(EmfRecords, ClipPathUnderRotationIsRefused) {
  const float c = 0.70710678f;
  EmfBuilder b;
  // This is a turn by 45 degrees, which stands the rectangle on a corner. A clip is held as the
  // two corners x0,y0 and x1,y1 and cannot describe that shape, so the picture is refused.
  b.record(35, {f32_bits(c), f32_bits(c), f32_bits(-c), f32_bits(c), f32_bits(50), f32_bits(0)})
      .record(59)
      .rectangle(0, 0, 20, 20)
      .record(60)
      .record(67, {5})
      .rectangle(0, 0, 10, 10);
  EXPECT_TRUE(play(b).empty());
}

TEST(EmfRecords, WorldTransformAndAnisotropicMapping) {
  EmfBuilder b;
  // The left edge goes 0 * 2 + 10 = 10, then half of that is 5, giving 0.05; the right edge goes
  // 10 * 2 + 10 = 30, then 15, giving 0.15. The pen width takes both scales but not the shift: 10
  // * 2 / 2 = 10, giving 0.1.
  b.record(36, {f32_bits(2), 0, 0, f32_bits(2), f32_bits(10), 0, 4})  // set: scale 2, shift 10
      .record(17, {8})
      .record(9, {200, 200})   // window extent
      .record(11, {100, 100})  // viewport extent: half
      .record(38, {1, 0, 10, 0, 0})
      .record(37, {1})
      .rectangle(0, 0, 10, 10);
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(commands_text(paths[0].path), "M0.05,0 L0.15,0 L0.15,0.1 L0.05,0.1 Z");
  EXPECT_EQ(style_text(paths[0]), "fill=#ffffff stroke=#000000/0.1 evenOdd");
}

TEST(EmfRecords, PolyPolygonClosesEachFigureInOnePath) {
  EmfBuilder b;
  // Behind the four bounds values stand the figure count 2, the point total 6, the counts 3 and 3,
  // and then the points.
  b.record(8, {0, 0, 0, 0, 2, 6, 3, 3, 0, 0, 10, 0, 10, 10, 20, 20, 30, 20, 30, 30});
  auto paths = play(b);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(commands_text(paths[0].path), "M0,0 L0.1,0 L0.1,0.1 Z M0.2,0.2 L0.3,0.2 L0.3,0.3 Z");
  EmfBuilder bad;
  bad.record(8, {0, 0, 0, 0, 2, 5, 3, 3, 0, 0, 10, 0, 10, 10, 20, 20, 30, 20, 30, 30});
  EXPECT_TRUE(play(bad).empty());  // the counts do not add up to the total
}

TEST(EmfRecords, RefusedRecords) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<int64_t> params;
  };
  // Some cases differ little from an accepted record: {0, 5} for type 75 removes the clip, while
  // 16 declared bytes refuse it. The NaN is refused although identity mode has no use for the
  // matrix.
  const Case cases[] = {
      {"dashed pen", 38, {1, 1, 1, 0, 0}},
      {"hatched brush", 39, {1, 2, 0}},
      {"text", 84, {0, 0, 0, 0, 0, 0, 0}},
      {"arc", 45, {0, 0, 10, 10, 0, 0, 10, 10}},
      {"polygon without points", 3, {0, 0, 0, 0, 0}},
      {"polygon points beyond the record", 3, {0, 0, 0, 0, 2, 1, 1}},
      {"set rop2 xor", 20, {7}},
      {"zero window extent", 9, {0, 5}},
      {"modify transform with NaN and identity mode", 36, {0x7FC00000, 0, 0, 0, 0, 0, 1}},
      {"restore zero", 34, {0}},
      {"clip region with data", 75, {16, 5}},
      {"short rectangle", 43, {0, 0, 10}},
      {"fill mode three", 19, {3}},
      {"type zero", 0, {}},
      {"type above the last known", 119, {}},
  };
  for (const Case& c : cases) {
    EmfBuilder b;
    // The good rectangle comes first, so an empty result shows that the bad record discards the
    // whole picture and is not merely skipped.
    b.rectangle(0, 0, 10, 10).record(c.type, c.params);
    EXPECT_TRUE(play(b).empty()) << c.name;
  }
}

TEST(EmfRecords, AcceptedWithoutEffect) {
  EmfBuilder b;
  b.poly(6, {})              // polyline-to of no points
      .record(70, {0, 1, 2})  // comment
      .record(20, {13})       // copy-pen raster op
      .record(17, {1})        // MM_TEXT
      .record(40)             // a delete without an index
      .record(82, {3})        // a font placeholder
      .record(37, {3})        // selecting it: ignored
      .rectangle(0, 0, 10, 10);
  // One path means that the rectangle was reached and that none of the records before it drew
  // anything.
  EXPECT_EQ(play(b).size(), 1u);
}

}  // namespace
}  // namespace vmq::metafile::testing

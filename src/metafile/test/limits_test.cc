// The limits that bound one conversion, exact at their boundaries, and the
// values that would leave the finite range.
#include <gtest/gtest.h>

#include <cmath>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

TEST(MetafileLimits, RecordCountIncludesHeaderAndEnd) {
  auto with_records = [](size_t total) {
    EmfBuilder b;
    b.rectangle(0, 0, 10, 10);
    for (size_t i = 3; i < total; ++i) b.record(18, {1});  // SETBKMODE, ignored
    return b.finish();
  };
  EXPECT_EQ(path_count(with_records(200000)), 1u);
  EXPECT_EQ(path_count(with_records(200001)), 0u);
}

TEST(MetafileLimits, PathCount) {
  auto rectangles = [](size_t count) {
    EmfBuilder b;
    for (size_t i = 0; i < count; ++i) b.rectangle(0, 0, 10, 10);
    return b.finish();
  };
  EXPECT_EQ(path_count(rectangles(4096)), 4096u);
  EXPECT_EQ(path_count(rectangles(4097)), 0u);
}

TEST(MetafileLimits, SavedStates) {
  auto saves = [](size_t count) {
    EmfBuilder b;
    for (size_t i = 0; i < count; ++i) b.record(33);
    return b.rectangle(0, 0, 10, 10).finish();
  };
  EXPECT_EQ(path_count(saves(1024)), 1u);
  EXPECT_EQ(path_count(saves(1025)), 0u);
}

TEST(MetafileLimits, PointsPerArray) {
  auto polyline = [](size_t count) {
    std::vector<std::pair<int, int>> points(count, {1, 1});
    return EmfBuilder().poly(87, points, true).finish();
  };
  EXPECT_EQ(path_count(polyline(65536)), 1u);
  EXPECT_EQ(path_count(polyline(65537)), 0u);
  // A count far beyond the record's bytes is refused before anything is read.
  EXPECT_EQ(path_count(EmfBuilder().record(4, {0, 0, 0, 0, 60000, 1, 1}).finish()), 0u);
}

TEST(MetafileLimits, ObjectSlots) {
  auto pen_at = [](int64_t index) {
    return EmfBuilder(EmfHeader{.handles = 0xFFFF})
        .record(38, {index, 0, 0, 0, 0x0000FF})
        .record(37, {index})
        .rectangle(0, 0, 10, 10)
        .finish();
  };
  EXPECT_EQ(style_text((*convert(pen_at(4095)))[0]), "fill=#ffffff stroke=#ff0000/0 evenOdd");
  EXPECT_EQ(style_text((*convert(pen_at(4096)))[0]), "fill=#ffffff stroke=#000000/0 evenOdd");
}

TEST(MetafileLimits, PathCommands) {
  auto bracket = [](int runs) {
    EmfBuilder b;
    b.record(59);
    std::vector<std::pair<int, int>> points(65536, {5, 5});
    for (int i = 0; i < runs; ++i) b.poly(89, points, true);
    return b.record(60).record(64).finish();
  };
  EXPECT_EQ(path_count(bracket(6)), 1u);  // 393,217 commands with the first move
  EXPECT_EQ(path_count(bracket(7)), 0u);
}

TEST(MetafileLimits, ValuesBeyondTheFiniteRangeAbort) {
  const int64_t huge = f32_bits(1e30f);
  // Chained left multiplications reach infinity.
  EmfBuilder chained;
  for (int i = 0; i < 12; ++i) chained.record(36, {huge, 0, 0, huge, 0, 0, 2});
  EXPECT_FALSE(convert(chained.rectangle(0, 0, 10, 10).finish()));
  // Finite but beyond 1e12 frame units.
  EXPECT_FALSE(convert(EmfBuilder().record(35, {huge, 0, 0, huge, 0, 0}).rectangle(0, 0, 10, 10).finish()));
  // A pen width that maps past the range, on a shape that itself stays small.
  EXPECT_FALSE(convert(EmfBuilder()
                           .record(35, {f32_bits(1e8f), 0, 0, f32_bits(1e8f), 0, 0})
                           .record(38, {1, 0, 2000000000, 0, 0})
                           .record(37, {1})
                           .rectangle(0, 0, 0, 0)
                           .finish()));
  // Large but in range: kept unclamped.
  auto far = convert(EmfBuilder().record(35, {f32_bits(1e9f), 0, 0, f32_bits(1e9f), 0, 0}).rectangle(0, 0, 1, 1).finish());
  ASSERT_TRUE(far);
  EXPECT_EQ(commands_text((*far)[0].path), "M0,0 L1e+07,0 L1e+07,1e+07 L0,1e+07 Z");
}

TEST(MetafileLimits, WmfRecordCount) {
  WmfHeader header;
  header.placeable = std::array<int16_t, 4>{0, 0, 10, 10};
  auto with_records = [&](size_t total) {
    WmfBuilder b(header);
    b.rectangle(0, 0, 5, 5);
    for (size_t i = 2; i < total; ++i) b.record(0x0102, {1});
    return b.finish();
  };
  EXPECT_EQ(path_count(with_records(200000)), 1u);
  EXPECT_EQ(path_count(with_records(200001)), 0u);
}

}  // namespace
}  // namespace vmq::metafile::testing

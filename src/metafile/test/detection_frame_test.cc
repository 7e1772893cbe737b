// Detection of the two formats, the frames they define and the walk over
// their records.
#include <gtest/gtest.h>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

// The top-left quarter of the frame, which tests with quite different frames are all expected to
// reach.
constexpr char kSquare[] = "M0,0 L0.5,0 L0.5,0.5 L0,0.5 Z";

TEST(MetafileDetection, RectangleInBoundsFrameGivesTheUnitSquareQuarter) {
  auto paths = convert(EmfBuilder().rectangle(0, 0, 50, 50).finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ(commands_text((*paths)[0].path), kSquare);
  // No pen or brush was selected, so this shows the defaults of the device state: a white brush
  // and a black pen of width 0.
  EXPECT_EQ(style_text((*paths)[0]), "fill=#ffffff stroke=#000000/0 evenOdd");
}

TEST(MetafileDetection, WhatGivesNothing) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes bad_signature = EmfBuilder().rectangle(0, 0, 50, 50).finish();
  // Byte 40 is the first of the signature field in the EMF header.
  bad_signature[40] ^= 1;
  Bytes truncated = EmfBuilder().rectangle(0, 0, 50, 50).finish();
  // The end record now claims four bytes more than the data holds.
  truncated.resize(truncated.size() - 4);
  Bytes short_header = EmfBuilder().rectangle(0, 0, 50, 50).finish();
  // Offset 4 is the header's own record size. 84 is still a multiple of four, so it is the minimum
  // length that fails.
  patch32(short_header, 4, 84);
  Bytes odd_size = EmfBuilder().rectangle(0, 0, 50, 50).finish();
  // After an 88-byte header, offset 92 is the size field of the rectangle record, whose true size
  // is 8 + 16 = 24 bytes.
  patch32(odd_size, 92, 26);
  Bytes candidate = EmfBuilder().rectangle(0, 0, 50, 50).finish();
  // Long enough to hold the signature at bytes 40 to 43, but nothing after it.
  candidate.resize(44);
  const Case cases[] = {
      {"empty", {}},
      {"header and end only", EmfBuilder().finish()},
      {"16-byte end record", EmfBuilder().rectangle(0, 0, 50, 50).finish(16)},
      {"no end record", EmfBuilder().rectangle(0, 0, 50, 50).without_eof()},
      {"signature", bad_signature},
      {"cut end record", truncated},
      {"header record under 88 bytes", short_header},
      {"record size not a multiple of four", odd_size},
      {"map mode isotropic", EmfBuilder().record(17, {7}).rectangle(0, 0, 50, 50).finish()},
      {"a 44-byte candidate", candidate},
  };
  for (const Case& c : cases) EXPECT_FALSE(convert(c.bytes)) << c.name;
}

TEST(MetafileDetection, MillimetreFrameScalesToDevicePixels) {
  // 200 x 100 device pixels over 20 x 10 mm: 10 px per mm; the frame of
  // 0..1000 x 0..500 (0.01 mm) is 100 x 50 px.
  EmfHeader header;
  header.frame[2] = 1000, header.frame[3] = 500;
  header.device[0] = 200, header.device[1] = 100;
  header.millimetres[0] = 20, header.millimetres[1] = 10;
  // Half of 100 by half of 50: unequal sides, so a mix-up of the axes would show.
  auto paths = convert(EmfBuilder(header).rectangle(0, 0, 50, 25).finish());
  ASSERT_TRUE(paths);
  EXPECT_EQ(commands_text((*paths)[0].path), kSquare);
}

TEST(MetafileDetection, ZeroSizedFrameFallsBackToBoundsAndAnEmptyOneGivesNothing) {
  EmfHeader header;
  header.device[0] = 200, header.device[1] = 100;
  header.millimetres[0] = 20, header.millimetres[1] = 10;  // frame 0..0: empty
  // The empty frame leaves the builder's default bounds in charge, where 50 is again half of each
  // side.
  EXPECT_EQ(commands_text((*convert(EmfBuilder(header).rectangle(0, 0, 50, 50).finish()))[0].path), kSquare);
  header.bounds[2] = -1;  // bounds 0..-1: zero width with the +1
  EXPECT_FALSE(convert(EmfBuilder(header).rectangle(0, 0, 50, 50).finish()));
}

TEST(MetafileDetection, WmfPlaceableBoxNormalisesLikeTheEmfSquare) {
  WmfHeader header;
  header.placeable = std::array<int16_t, 4>{0, 0, 1000, 1000};
  auto paths = convert(WmfBuilder(header).rectangle(0, 0, 500, 500).finish());
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ(commands_text((*paths)[0].path), kSquare);
  EXPECT_EQ(style_text((*paths)[0]), "fill=#ffffff stroke=#000000/0 evenOdd");
}

TEST(MetafileDetection, WmfWindowRecordsOverrideThePlaceableBox) {
  WmfHeader header;
  header.placeable = std::array<int16_t, 4>{0, 0, 1000, 1000};
  // WMF parameters put y before x, hence {200, 400} for 400 x 200. The far corner maps to (300 -
  // 100) / 400 = 0.5 and (200 - 100) / 200 = 0.5; the placeable box of 1000 would have given other
  // numbers.
  auto paths = convert(WmfBuilder(header)
                           .record(0x020B, {100, 100})  // window origin (100, 100)
                           .record(0x020C, {200, 400})  // window extent 400 x 200
                           .rectangle(100, 100, 300, 200)
                           .finish());
  ASSERT_TRUE(paths);
  EXPECT_EQ(commands_text((*paths)[0].path), "M0,0 L0.5,0 L0.5,0.5 L0,0.5 Z");
}

TEST(MetafileDetection, WmfWithoutPlaceableHeaderKeepsLogicalUnits) {
  // With neither a placeable box nor window records the frame stays one unit wide and high, so
  // coordinates can exceed 1.
  auto paths = convert(WmfBuilder().rectangle(0, 0, 2, 3).finish());
  ASSERT_TRUE(paths);
  EXPECT_EQ(commands_text((*paths)[0].path), "M0,0 L2,0 L2,3 L0,3 Z");
}

TEST(MetafileDetection, WmfWhatGivesNothing) {
  WmfHeader header;
  header.placeable = std::array<int16_t, 4>{0, 0, 1000, 1000};
  WmfHeader flat;
  flat.placeable = std::array<int16_t, 4>{0, 0, 1000, 0};
  EXPECT_FALSE(convert(WmfBuilder(header).rectangle(0, 0, 500, 500).finish(false)));
  // Function 0x0103 sets the map mode, and mode 1 is kMapModeText. The rectangle after it would
  // draw, so the refusal comes from this record.
  EXPECT_FALSE(convert(WmfBuilder(header).record(0x0103, {1}).rectangle(0, 0, 500, 500).finish()));
  // A box of zero height leaves nothing to divide y by.
  EXPECT_FALSE(convert(WmfBuilder(flat).rectangle(0, 0, 500, 500).finish()));
  // Well formed, but it draws nothing.
  EXPECT_FALSE(convert(WmfBuilder(header).finish()));
  Bytes short_record = WmfBuilder(header).rectangle(0, 0, 500, 500).finish();
  // Offset 40 is 22 bytes of placeable header plus 18 of standard header, so this is the first
  // record's size in words. The size and function fields alone take three.
  patch32(short_record, 40, 2);  // the rectangle claims two words
  EXPECT_FALSE(convert(short_record));
}

TEST(MetafileDiagnosis, NamesTheFirstRefusedRecord) {
  Bytes bytes = EmfBuilder().rectangle(0, 0, 50, 50).record(84, {0, 0, 0, 0}).finish();
  MetafileDiagnosis d = diagnose_metafile(std::span<const uint8_t>(bytes.data(), bytes.size()));
  EXPECT_EQ(d.format, MetafileDiagnosis::Format::kEmf);
  EXPECT_FALSE(d.plays);
  EXPECT_EQ(d.record_type, 84u);
  EXPECT_EQ(d.reason, "refused record");
  // Counts the header, the rectangle and the refused record itself; the end record is not reached.
  EXPECT_EQ(d.records, 3u);
}

}  // namespace
}  // namespace vmq::metafile::testing

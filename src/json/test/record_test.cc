// Records: fields, defaults, null, duplicates, unknown keys, the array form,
// integer widths and the positions of record errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/describe.h"
#include "json/test/example_records.h"
#include "json/test/test_util.h"

namespace vmq::json::test_records {
// A required field after a defaulted one, for array-form positions.
struct Pos {
  int32_t first = 0;
  std::optional<std::string> note;
  int32_t last = 0;
};
struct Single {
  std::string name;
};
struct Floats {
  std::optional<double> maybe;
  double value = 0;
  std::optional<double> hidden;
};
// Members kept on the heap read and write as optionals do.
struct BoxedFields {
  vmq::Boxed<std::string> note;
  vmq::Boxed<Floats> inner;
  vmq::Boxed<int32_t> hidden;
};
}  // namespace vmq::json::test_records

namespace tr = vmq::json::test_records;
VMQ_JSON_DECLARE(tr::Pos)
VMQ_JSON_DECLARE(tr::Single)
VMQ_JSON_DECLARE(tr::Floats)
VMQ_JSON_DECLARE(tr::BoxedFields)

template <>
struct vmq::json::Describe<tr::Pos> {
  static constexpr auto shape = record<tr::Pos>("Pos", field("first", &tr::Pos::first),
                                                field("note", &tr::Pos::note).defaulted(), field("last", &tr::Pos::last));
};
template <>
struct vmq::json::Describe<tr::Single> {
  static constexpr auto shape = record<tr::Single>("Single", field("name", &tr::Single::name));
};
template <>
struct vmq::json::Describe<tr::Floats> {
  static constexpr auto shape = record<tr::Floats>("Floats", field("maybe", &tr::Floats::maybe),
                                                   field("value", &tr::Floats::value),
                                                   field("hidden", &tr::Floats::hidden).skip_if_none());
};
VMQ_JSON_DEFINE(tr::Pos)
VMQ_JSON_DEFINE(tr::Single)
template <>
struct vmq::json::Describe<tr::BoxedFields> {
  static constexpr auto shape =
      record<tr::BoxedFields>("BoxedFields", field("note", &tr::BoxedFields::note),
                              field("inner", &tr::BoxedFields::inner),
                              field("hidden", &tr::BoxedFields::hidden).skip_if_none());
};
VMQ_JSON_DEFINE(tr::Floats)
VMQ_JSON_DEFINE(tr::BoxedFields)

namespace vmq::json {
namespace {

using example::Crop;
using example::Slide;
using testing::buffered_outcome;
using testing::outcome;

std::string at_end(const std::string& message, const std::string& text) {
  return message + " at line 1 column " + std::to_string(text.size());
}

TEST(Records, MissingFieldPointsAfterTheClosingBrace) {
  std::string text = R"({"left":1,"top":2,"right":3})";
  EXPECT_EQ(outcome<Crop>(text), at_end("missing field `bottom`", text));
  EXPECT_EQ(outcome<Crop>(text + "  "), at_end("missing field `bottom`", text));
}

TEST(Records, DuplicateFieldPointsAfterTheKey) {
  EXPECT_EQ(outcome<Crop>(R"({"left":1,"left":1,"top":2})"), "duplicate field `left` at line 1 column 16");
  EXPECT_EQ(outcome<Slide>(R"({"layoutPartPath":null,"partPath":"p","layoutPartPath":null})"),
            "duplicate field `layoutPartPath` at line 1 column 54");
  // Unknown keys may repeat.
  EXPECT_EQ(outcome<Crop>(R"({"x":1,"left":1,"x":[2],"top":2,"right":3,"bottom":4})"),
            R"(ok: {"left":1,"top":2,"right":3,"bottom":4})");
}

TEST(Records, NullOnlyForOptionalFields) {
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","zoom":null})"), "invalid type: null, expected f64 at line 1 column 27");
  EXPECT_EQ(outcome<Crop>("null"), "invalid type: null, expected struct Crop at line 1 column 4");
  EXPECT_EQ(outcome<Crop>("\"x\""), "invalid type: string \"x\", expected struct Crop at line 1 column 3");
  EXPECT_EQ(outcome<tr::Floats>(R"({"maybe":null,"value":1})"), R"(ok: {"maybe":null,"value":1.0})");
  EXPECT_EQ(outcome<tr::Floats>(R"({"value":2,"hidden":null})"), R"(ok: {"maybe":null,"value":2.0})");
}

TEST(Records, BoxedFieldsReadAndWriteAsOptionals) {
  // Absent and null both read as none; none is written as null unless skipped.
  EXPECT_EQ(outcome<tr::BoxedFields>("{}"), R"(ok: {"note":null,"inner":null})");
  EXPECT_EQ(outcome<tr::BoxedFields>(R"({"note":null,"inner":null,"hidden":null})"),
            R"(ok: {"note":null,"inner":null})");
  EXPECT_EQ(outcome<tr::BoxedFields>(R"({"note":"n","inner":{"value":2},"hidden":7})"),
            R"(ok: {"note":"n","inner":{"maybe":null,"value":2.0},"hidden":7})");
  EXPECT_EQ(buffered_outcome<tr::BoxedFields>(R"({"note":"n","inner":{"value":2},"hidden":7})"),
            R"(ok: {"note":"n","inner":{"maybe":null,"value":2.0},"hidden":7})");
  EXPECT_EQ(outcome<tr::BoxedFields>(R"({"inner":{"value":"x"}})"),
            "invalid type: string \"x\", expected f64 at line 1 column 21");
}

TEST(Records, TrailingCharactersAfterTheRecord) {
  EXPECT_EQ(outcome<tr::Single>("{\"name\":\"a\"} \t\r\n"), R"(ok: {"name":"a"})");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a"}})"), "trailing characters at line 1 column 13");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a"} x)"), "trailing characters at line 1 column 14");
  EXPECT_EQ(outcome<tr::Single>("{\"name\":\"a\"}\f"), "trailing characters at line 1 column 13");
}

TEST(Records, UnknownKeysAreSkippedAtAnyDepth) {
  const size_t depth = 1000000;
  std::string deep = R"({"name":"a","skip":)" + std::string(depth, '[') + "{\"k\":\"v\"}" + std::string(depth, ']') + "}";
  EXPECT_EQ(outcome<tr::Single>(deep), R"(ok: {"name":"a"})");
  std::string objects;
  for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
  objects += "1";
  objects += std::string(200000, '}');
  EXPECT_EQ(outcome<tr::Single>(R"({"skip":)" + objects + R"(,"name":"b"})"), R"(ok: {"name":"b"})");
  // A malformed value under an unknown key fails the whole read.
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a","skip":"open)"), "EOF while parsing a string at line 1 column 24");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a","skip":[1,2 3]})"), "expected `,` or `]` at line 1 column 25");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a","skip":{"k" 1}})"), "expected `:` at line 1 column 25");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a","skip":01})"), "invalid number at line 1 column 21");
  EXPECT_EQ(outcome<tr::Single>(R"({"name":"a","skip":[1,]})"), "expected value at line 1 column 23");
  EXPECT_EQ(outcome<tr::Single>("{\"name\":\"a\",\"skip\":\"\xff\"}"), "invalid unicode code point at line 1 column 22");
}

TEST(Records, ArrayForm) {
  EXPECT_EQ(outcome<Crop>("[1,2,3,4]"), R"(ok: {"left":1,"top":2,"right":3,"bottom":4})");
  EXPECT_EQ(outcome<Crop>("[]"), "invalid length 0, expected struct Crop with 4 elements at line 1 column 2");
  EXPECT_EQ(outcome<Crop>("[1,2,3,4,5]"), "trailing characters at line 1 column 10");
  EXPECT_EQ(outcome<Crop>("[1,2,3,4,]"), "trailing comma at line 1 column 10");
  EXPECT_EQ(outcome<Crop>("[1,2,]"), "trailing comma at line 1 column 6");
  // A defaulted field may be missing; the position named is the field's.
  EXPECT_EQ(outcome<tr::Pos>("[1]"), "invalid length 2, expected struct Pos with 3 elements at line 1 column 3");
  EXPECT_EQ(outcome<tr::Pos>("[1,null,2]"), R"(ok: {"first":1,"note":null,"last":2})");
  EXPECT_EQ(outcome<tr::Single>("[]"), "invalid length 0, expected struct Single with 1 element at line 1 column 2");
  // A plain optional field must stand in the array form.
  EXPECT_EQ(outcome<example::Header>("[1,\"n\"]"),
            "invalid length 2, expected struct Header with 4 elements at line 1 column 7");
  EXPECT_EQ(outcome<example::Header>("[1,\"n\",null]"), R"(ok: {"id":1,"name":"n","description":null})");
}

TEST(Records, ArrayFormFromABufferedValue) {
  EXPECT_EQ(buffered_outcome<Crop>("[1,2,3,4,5]"), "invalid length 5, expected 4 elements in sequence");
  EXPECT_EQ(buffered_outcome<tr::Single>("[\"a\",\"b\"]"), "invalid length 2, expected 1 element in sequence");
  EXPECT_EQ(buffered_outcome<Crop>("[1,2]"), "invalid length 2, expected struct Crop with 4 elements");
  EXPECT_EQ(buffered_outcome<tr::Pos>("[1]"), "invalid length 2, expected struct Pos with 3 elements");
  EXPECT_EQ(buffered_outcome<Crop>("{\"left\":1,\"left\":2}"), "duplicate field `left`");
}

struct IntCase {
  std::string input;
  std::string u32, i64, u8, i32, u64;
  friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.input; }
};

class IntegerWidths : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerWidths, EachWidth) {
  const IntCase& c = GetParam();
  EXPECT_EQ(outcome<uint32_t>(c.input), c.u32);
  EXPECT_EQ(outcome<int64_t>(c.input), c.i64);
  EXPECT_EQ(outcome<uint8_t>(c.input), c.u8);
  EXPECT_EQ(outcome<int32_t>(c.input), c.i32);
  EXPECT_EQ(outcome<uint64_t>(c.input), c.u64);
  // The buffered step gives the same messages without a position.
  auto strip = [](std::string s) { return s.substr(0, s.find(" at line")); };
  EXPECT_EQ(buffered_outcome<uint32_t>(c.input), strip(c.u32));
  EXPECT_EQ(buffered_outcome<int64_t>(c.input), strip(c.i64));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerWidths,
    ::testing::Values(
        IntCase{"0", "ok: 0", "ok: 0", "ok: 0", "ok: 0", "ok: 0"},
        IntCase{"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2", "ok: -1",
                "invalid value: integer `-1`, expected u8 at line 1 column 2", "ok: -1",
                "invalid value: integer `-1`, expected u64 at line 1 column 2"},
        IntCase{"256", "ok: 256", "ok: 256", "invalid value: integer `256`, expected u8 at line 1 column 3", "ok: 256",
                "ok: 256"},
        IntCase{"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10", "ok: 4294967296",
                "invalid value: integer `4294967296`, expected u8 at line 1 column 10",
                "invalid value: integer `4294967296`, expected i32 at line 1 column 10", "ok: 4294967296"},
        IntCase{"-2147483649", "invalid value: integer `-2147483649`, expected u32 at line 1 column 11", "ok: -2147483649",
                "invalid value: integer `-2147483649`, expected u8 at line 1 column 11",
                "invalid value: integer `-2147483649`, expected i32 at line 1 column 11",
                "invalid value: integer `-2147483649`, expected u64 at line 1 column 11"},
        IntCase{"9223372036854775808", "invalid value: integer `9223372036854775808`, expected u32 at line 1 column 19",
                "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19",
                "invalid value: integer `9223372036854775808`, expected u8 at line 1 column 19",
                "invalid value: integer `9223372036854775808`, expected i32 at line 1 column 19",
                "ok: 9223372036854775808"},
        IntCase{"1.0", "invalid type: floating point `1.0`, expected u32 at line 1 column 3",
                "invalid type: floating point `1.0`, expected i64 at line 1 column 3",
                "invalid type: floating point `1.0`, expected u8 at line 1 column 3",
                "invalid type: floating point `1.0`, expected i32 at line 1 column 3",
                "invalid type: floating point `1.0`, expected u64 at line 1 column 3"},
        IntCase{"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2",
                "invalid type: floating point `-0.0`, expected i64 at line 1 column 2",
                "invalid type: floating point `-0.0`, expected u8 at line 1 column 2",
                "invalid type: floating point `-0.0`, expected i32 at line 1 column 2",
                "invalid type: floating point `-0.0`, expected u64 at line 1 column 2"},
        IntCase{"1e2", "invalid type: floating point `100.0`, expected u32 at line 1 column 3",
                "invalid type: floating point `100.0`, expected i64 at line 1 column 3",
                "invalid type: floating point `100.0`, expected u8 at line 1 column 3",
                "invalid type: floating point `100.0`, expected i32 at line 1 column 3",
                "invalid type: floating point `100.0`, expected u64 at line 1 column 3"},
        IntCase{"\"1\"", "invalid type: string \"1\", expected u32 at line 1 column 3",
                "invalid type: string \"1\", expected i64 at line 1 column 3",
                "invalid type: string \"1\", expected u8 at line 1 column 3",
                "invalid type: string \"1\", expected i32 at line 1 column 3",
                "invalid type: string \"1\", expected u64 at line 1 column 3"},
        IntCase{"[1]", "invalid type: sequence, expected u32 at line 1 column 0",
                "invalid type: sequence, expected i64 at line 1 column 0",
                "invalid type: sequence, expected u8 at line 1 column 0",
                "invalid type: sequence, expected i32 at line 1 column 0",
                "invalid type: sequence, expected u64 at line 1 column 0"},
        IntCase{"true", "invalid type: boolean `true`, expected u32 at line 1 column 4",
                "invalid type: boolean `true`, expected i64 at line 1 column 4",
                "invalid type: boolean `true`, expected u8 at line 1 column 4",
                "invalid type: boolean `true`, expected i32 at line 1 column 4",
                "invalid type: boolean `true`, expected u64 at line 1 column 4"}));

TEST(Records, FloatFieldsTakeAnyNumber) {
  EXPECT_EQ(outcome<double>("1"), "ok: 1.0");
  EXPECT_EQ(outcome<double>("-0"), "ok: -0.0");
  EXPECT_EQ(outcome<double>("-5"), "ok: -5.0");
  EXPECT_EQ(outcome<double>("1e400"), "number out of range at line 1 column 5");
  EXPECT_EQ(outcome<double>("\"1\""), "invalid type: string \"1\", expected f64 at line 1 column 3");
  EXPECT_EQ(outcome<double>("null"), "invalid type: null, expected f64 at line 1 column 4");
  // Not finite: written null, read back as none where optional only.
  tr::Floats f;
  f.maybe = std::numeric_limits<double>::quiet_NaN();
  f.value = std::numeric_limits<double>::infinity();
  f.hidden = -std::numeric_limits<double>::infinity();
  std::string text = to_json(f);
  EXPECT_EQ(text, R"({"maybe":null,"value":null,"hidden":null})");
  EXPECT_EQ(outcome<tr::Floats>(text), "invalid type: null, expected f64 at line 1 column 26");
}

TEST(Records, ErrorsOfTheBufferedStepTakeThePositionOfTheEnclosingReader) {
  // The group child lacks its children: found only in the buffered step; the
  // list holding the node gives the position it reached after the node.
  std::string text = R"({"partPath":"p","shapes":[{"kind":"group","id":1,"name":"g","description":null}]})";
  EXPECT_EQ(outcome<Slide>(text), at_end("missing field `children`", text.substr(0, text.size() - 1)));
  // With no enclosing text reader the message stands alone.
  EXPECT_EQ(outcome<example::Node>(R"({"kind":"group","id":1,"name":"g","description":null})"),
            "missing field `children`");
}

}  // namespace
}  // namespace vmq::json

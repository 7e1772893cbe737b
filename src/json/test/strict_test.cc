// The request regime: strict records refuse unknown keys at once, optional
// members may be required, strict unions place their members' failures at
// their own end; and the one-pass and buffered readings agree.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "json/describe.h"
#include "json/sorted_value.h"
#include "json/test/test_util.h"

namespace vmq::json::strict_records {
struct Pair {
  std::string first;
  std::optional<std::string> second;  // key required, null allowed
};
struct Three {
  std::string a;
  std::string b;
  std::string c;
};
struct Lenient {
  int64_t x = 0;
};
struct Holder {
  Pair pair;
  std::optional<Lenient> lenient;
};
struct Tagged : std::variant<Pair, Three> {
  using variant::variant;
};
struct List {
  std::vector<Tagged> items;
};
}  // namespace vmq::json::strict_records

namespace sr = vmq::json::strict_records;
VMQ_JSON_DECLARE(sr::Pair)
VMQ_JSON_DECLARE(sr::Three)
VMQ_JSON_DECLARE(sr::Lenient)
VMQ_JSON_DECLARE(sr::Holder)
VMQ_JSON_DECLARE(sr::Tagged)
VMQ_JSON_DECLARE(sr::List)

template <>
struct vmq::json::Describe<sr::Pair> {
  static constexpr auto shape =
      struct_variant<sr::Pair>("Tagged::Pair", field("first", &sr::Pair::first),
                               field("second", &sr::Pair::second).required())
          .strict();
};
template <>
struct vmq::json::Describe<sr::Three> {
  static constexpr auto shape = record<sr::Three>("Three", field("a", &sr::Three::a), field("b", &sr::Three::b),
                                                  field("c", &sr::Three::c))
                                    .strict();
};
template <>
struct vmq::json::Describe<sr::Lenient> {
  static constexpr auto shape = record<sr::Lenient>("Lenient", field("x", &sr::Lenient::x));
};
template <>
struct vmq::json::Describe<sr::Holder> {
  static constexpr auto shape = record<sr::Holder>("Holder", field("pair", &sr::Holder::pair),
                                                   field("lenient", &sr::Holder::lenient).defaulted())
                                    .strict();
};
template <>
struct vmq::json::Describe<sr::Tagged> {
  static constexpr auto shape = internally_tagged<sr::Tagged>("Tagged", "op", "pair", "three").strict();
};
template <>
struct vmq::json::Describe<sr::List> {
  static constexpr auto shape = record<sr::List>("List", field("items", &sr::List::items)).strict();
};
VMQ_JSON_DEFINE(sr::Pair)
VMQ_JSON_DEFINE(sr::Three)
VMQ_JSON_DEFINE(sr::Lenient)
VMQ_JSON_DEFINE(sr::Holder)
VMQ_JSON_DEFINE(sr::Tagged)
VMQ_JSON_DEFINE(sr::List)

namespace vmq::json {
namespace {

using testing::buffered_outcome;
using testing::outcome;

struct Case {
  std::string input;
  std::string expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

// Reads with the one-pass reading and with every union buffered: the two
// must agree on every input.
template <typename T>
std::string both(const std::string& text) {
  std::string one_pass = outcome<T>(text);
  auto buffered = from_bytes_buffered<T>(text);
  std::string reference = buffered.ok() ? "ok: " + to_json(*buffered) : buffered.error().text();
  EXPECT_EQ(one_pass, reference) << text;
  return one_pass;
}

class StrictRecords : public ::testing::TestWithParam<Case> {};
TEST_P(StrictRecords, Text) { EXPECT_EQ(both<sr::Holder>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, StrictRecords,
    ::testing::Values(
        Case{R"({"pair":{"first":"f","second":null}})",
             R"(ok: {"pair":{"first":"f","second":null},"lenient":null})"},
        // Refused at once, before the value (which is not even JSON here).
        Case{R"({"pair":{"first":"f","second":null},"x":])",
             "unknown field `x`, expected `pair` or `lenient` at line 1 column 39"},
        Case{R"({"pair":{"first":"f","sec":1}})",
             "unknown field `sec`, expected `first` or `second` at line 1 column 26"},
        Case{R"({"Pair":{}})", "unknown field `Pair`, expected `pair` or `lenient` at line 1 column 7"},
        // A required optional: absent fails, null is none.
        Case{R"({"pair":{"first":"f"}})", "missing field `second` at line 1 column 21"},
        Case{R"({"pair":["f"]})", "invalid length 1, expected struct variant Tagged::Pair with 2 elements at line 1 column 13"},
        // Nested lenient records still skip.
        Case{R"({"pair":["f","s"],"lenient":{"x":1,"y":[{"z":]}})",
             "expected value at line 1 column 46"},
        Case{R"({"pair":["f","s"],"lenient":{"x":1,"y":[{"z":null}]}})",
             R"(ok: {"pair":{"first":"f","second":"s"},"lenient":{"x":1}})"},
        Case{R"({"lenient":null,"lenient":{}})", "duplicate field `lenient` at line 1 column 25"}));

TEST(StrictRecords, FromABufferedValue) {
  EXPECT_EQ(buffered_outcome<sr::Holder>(R"({"x":1,"pair":{"bad":true}})"),
            "unknown field `x`, expected `pair` or `lenient`");
  EXPECT_EQ(buffered_outcome<sr::Three>(R"({"a":"","d":""})"), "unknown field `d`, expected one of `a`, `b`, `c`");
  EXPECT_EQ(buffered_outcome<sr::Pair>(R"({"first":"f"})"), "missing field `second`");
}

class StrictUnions : public ::testing::TestWithParam<Case> {};
TEST_P(StrictUnions, InAList) { EXPECT_EQ(both<sr::List>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, StrictUnions,
    ::testing::Values(
        Case{R"({"items":[{"op":"pair","first":"f","second":"s"},{"a":"1","b":"2","op":"three","c":"3"}]})",
             R"(ok: {"items":[{"op":"pair","first":"f","second":"s"},{"op":"three","a":"1","b":"2","c":"3"}]})"},
        // A member's failure stands at the end of the union's own object,
        // not where the list holding it went on.
        Case{R"({"items":[{"op":"pair","first":"f"}, {"op":"three"}]})",
             "missing field `second` at line 1 column 35"},
        Case{R"({"items":[{"op":"pair","first":"f","x":1} ]})",
             "unknown field `x`, expected `first` or `second` at line 1 column 41"},
        Case{R"({"items":[["three","a","b"]]})",
             "invalid length 2, expected struct Three with 3 elements at line 1 column 27"},
        Case{R"({"items":[["three","a","b","c","d"]]})", "invalid length 4, expected 3 elements in sequence at line 1 column 35"},
        // Syntax errors anywhere in the object come before member failures.
        Case{R"({"items":[{"op":"pair","x":1,"first":}]})", "expected value at line 1 column 38"},
        // The tag is decoded when met.
        Case{R"({"items":[{"x":1,"op":"Pair","first":]}]})",
             "unknown variant `Pair`, expected `pair` or `three` at line 1 column 28"},
        Case{R"({"items":[{"op":"pair","op":"pair"}]})", "duplicate field `op` at line 1 column 27"},
        Case{R"({"items":[{}]})", "missing field `op` at line 1 column 12"},
        Case{R"({"items":[[]]})", "missing field `op` at line 1 column 12"}));

TEST(StrictUnions, DepthAllowanceCountsBufferedAndSkippedValues) {
  // The list's object and array take two levels, the union's object a
  // third; a lenient record's skipped value counts too. 127 levels read,
  // 128 fail.
  auto items = [](int nested) {
    return R"({"items":[{"op":"pair","first":"f","second":"s","k":)" + std::string(nested, '[') +
           std::string(nested, ']') + "}]}";
  };
  EXPECT_EQ(both<sr::List>(items(124)), "unknown field `k`, expected `first` or `second` at line 1 column 301");
  EXPECT_EQ(both<sr::List>(items(125)), "recursion limit exceeded at line 1 column 177");
}

TEST(SortedValue, KeysInByteOrderAndReplacedInPlace) {
  SortedValue v = SortedValue::object();
  v.put("version", SortedValue::string("V"));
  v.put("ok", SortedValue::boolean(false));
  SortedValue& failure = v.put("failure", SortedValue::object());
  failure.put("message", SortedValue::string("m\n\"x\""));
  failure.put("code", SortedValue::string("c"));
  failure.put("stepIndex", SortedValue::u64(0));
  failure.put("code", SortedValue::string("stale-version"));
  SortedValue& list = v.put("list", SortedValue::array());
  list.push(SortedValue::f64(1e16));
  list.push(SortedValue::f64(0.00001));
  list.push(SortedValue::i64(-2));
  list.push(SortedValue());
  list.push(SortedValue::f64(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(sorted_value_json(v),
            R"({"failure":{"code":"stale-version","message":"m\n\"x\"","stepIndex":0},"list":[1e16,0.00001,-2,null,null],"ok":false,"version":"V"})");
  ASSERT_NE(v.find("ok"), nullptr);
  EXPECT_EQ(v.find("nope"), nullptr);
  // A key that is a prefix of another comes first; bytes compare unsigned.
  SortedValue w = SortedValue::object();
  w.put("\xc3\xa9", SortedValue::u64(3));
  w.put("ab", SortedValue::u64(2));
  w.put("a", SortedValue::u64(1));
  w.put("B", SortedValue::u64(0));
  EXPECT_EQ(sorted_value_json(w), "{\"B\":0,\"a\":1,\"ab\":2,\"\xc3\xa9\":3}");
}

}  // namespace
}  // namespace vmq::json

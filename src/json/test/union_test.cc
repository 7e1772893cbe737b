// Named values, tagged and untagged unions, flattened headers and the
// ordered text map.
#include <gtest/gtest.h>

#include <string>

#include "json/test/example_records.h"
#include "json/test/test_util.h"

namespace vmq::json::example {
namespace {

using testing::buffered_outcome;
using testing::outcome;

struct Case {
  std::string input;
  std::string expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

class NamedValues : public ::testing::TestWithParam<Case> {};
TEST_P(NamedValues, Direct) { EXPECT_EQ(outcome<Flavor>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, NamedValues,
    ::testing::Values(
        Case{"\"modern\"", "ok: \"modern\""},
        Case{"{\"modern\":null}", "ok: \"modern\""},
        Case{" { \"legacy\" : null } ", "ok: \"legacy\""},
        Case{"{\"modern\":1}", "invalid type: integer `1`, expected unit at line 1 column 11"},
        Case{"\"Modern\"", "unknown variant `Modern`, expected `legacy` or `modern` at line 1 column 8"},
        Case{"{\"x\":null}", "unknown variant `x`, expected `legacy` or `modern` at line 1 column 4"},
        Case{"null", "expected value at line 1 column 1"},
        Case{"5", "expected value at line 1 column 1"},
        Case{"[\"modern\"]", "expected value at line 1 column 1"},
        Case{"{}", "expected value at line 1 column 2"},
        Case{"{\"modern\":null,\"legacy\":null}", "expected value at line 1 column 14"},
        Case{"{\"modern\":null", "EOF while parsing an object at line 1 column 14"}));

class BufferedNamedValues : public ::testing::TestWithParam<Case> {};
TEST_P(BufferedNamedValues, FromValue) { EXPECT_EQ(buffered_outcome<Flavor>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, BufferedNamedValues,
    ::testing::Values(Case{"\"modern\"", "ok: \"modern\""}, Case{"{\"modern\":null}", "ok: \"modern\""},
                      Case{"5", "invalid type: integer `5`, expected string or map"},
                      Case{"null", "invalid type: null, expected string or map"},
                      Case{"{}", "invalid value: map, expected map with a single key"},
                      Case{"{\"modern\":null,\"legacy\":null}", "invalid value: map, expected map with a single key"},
                      Case{"{\"modern\":1}", "invalid type: integer `1`, expected unit variant"},
                      Case{"\"Modern\"", "unknown variant `Modern`, expected `legacy` or `modern`"}));

TEST(NamedValues, ListsOfNames) {
  EXPECT_EQ(outcome<BulletSize>(R"({"type":"x"})"),
            "unknown variant `x`, expected one of `followText`, `percent`, `points` at line 1 column 11");
}

class InternallyTagged : public ::testing::TestWithParam<Case> {};
TEST_P(InternallyTagged, Direct) { EXPECT_EQ(outcome<Node>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, InternallyTagged,
    ::testing::Values(
        Case{R"({"id":1,"name":"n","description":null,"kind":"box","extra":[1]})",
             R"(ok: {"kind":"box","id":1,"name":"n","description":null})"},
        Case{R"(["box",{"id":1,"name":"n","description":null}])",
             "invalid type: sequence, expected struct Box"},
        Case{R"({"kind":"group","id":1,"name":"n","description":null,"children":[{"kind":1,"id":2,"name":"c","description":null,"children":[]}]})",
             R"(ok: {"kind":"group","id":1,"name":"n","description":null,"children":[{"kind":"group","id":2,"name":"c","description":null,"children":[]}]})"},
        Case{R"({"kind":"group","id":1,"name":"n","description":null,"children":[{"kind":2}]})",
             "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        Case{R"({"kind":"group","id":1,"name":"n","description":null,"children":[{"kind":-1}]})",
             "invalid type: integer `-1`, expected variant identifier"},
        Case{R"({"kind":"group","id":1,"name":"n","description":null,"children":[{"kind":1.0}]})",
             "invalid type: floating point `1.0`, expected variant identifier"},
        Case{R"({"kind":1})", "invalid type: integer `1`, expected variant identifier at line 1 column 9"},
        Case{R"({"kind":"chart"})", "unknown variant `chart`, expected `box` or `group` at line 1 column 15"},
        Case{R"({"kind":"box","kind":"box"})", "duplicate field `kind` at line 1 column 20"},
        Case{R"({"id":1})", "missing field `kind` at line 1 column 8"},
        Case{"[]", "missing field `kind` at line 1 column 2"},
        Case{"null", "invalid type: null, expected internally tagged enum Node at line 1 column 4"},
        Case{R"({"kind":"box","id":1})", "missing field `name`"},
        Case{R"({"kind":"group","id":1,"name":"g","description":null})", "missing field `children`"},
        Case{R"({"kind":"group","children":null})", "invalid type: null, expected a sequence"},
        // The variant's own members come first, then the flattened header.
        Case{R"({"kind":"group","children":[{"kind":"chart"}]})",
             "unknown variant `chart`, expected `box` or `group`"},
        Case{R"({"kind":"group","children":[]})", "missing field `id`"}));

class AdjacentlyTagged : public ::testing::TestWithParam<Case> {};
TEST_P(AdjacentlyTagged, Direct) { EXPECT_EQ(outcome<BulletSize>(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, AdjacentlyTagged,
    ::testing::Values(
        Case{R"({"type":"followText"})", R"(ok: {"type":"followText"})"},
        Case{R"({"type":"followText","value":null})", R"(ok: {"type":"followText"})"},
        Case{R"({"value":null,"type":"followText"})", R"(ok: {"type":"followText"})"},
        Case{R"({"type":"followText","value":1})",
             "invalid type: integer `1`, expected unit variant BulletSize::followText at line 1 column 30"},
        Case{R"({"type":"percent","value":1})", R"(ok: {"type":"percent","value":1.0})"},
        Case{R"({"value":12,"type":"points"})", R"(ok: {"type":"points","value":12.0})"},
        Case{R"({"type":"points","note":[1,{"x":null}],"value":2.5})", R"(ok: {"type":"points","value":2.5})"},
        Case{R"({"type":"percent"})", "missing field `value` at line 1 column 18"},
        Case{R"({"type":"percent","value":"12"})",
             "invalid type: string \"12\", expected f64 at line 1 column 30"},
        Case{R"({"value":"12","type":"percent"})", "invalid type: string \"12\", expected f64 at line 1 column 31"},
        Case{R"({"type":"percent","type":"percent","value":1})", "duplicate field `type` at line 1 column 24"},
        Case{R"({"type":"percent","value":1,"value":1})", "duplicate field `value` at line 1 column 35"},
        Case{"{}", "missing field `type` at line 1 column 2"},
        Case{R"({"value":1.5})", "missing field `type` at line 1 column 13"},
        Case{R"({"type":"Percent","value":1})",
             "unknown variant `Percent`, expected one of `followText`, `percent`, `points` at line 1 column 17"},
        Case{R"(["points",12.5])", R"(ok: {"type":"points","value":12.5})"},
        Case{R"(["followText",null])", R"(ok: {"type":"followText"})"},
        Case{R"(["followText"])", "invalid length 1, expected adjacently tagged enum BulletSize at line 1 column 14"},
        Case{R"(["points",12,0])", "trailing characters at line 1 column 14"},
        Case{R"("followText")",
             "invalid type: string \"followText\", expected adjacently tagged enum BulletSize at line 1 column 12"}));

TEST(AdjacentlyTagged, FromABufferedValue) {
  EXPECT_EQ(buffered_outcome<BulletSize>(R"({"type":2,"value":3})"), R"(ok: {"type":"points","value":3.0})");
  EXPECT_EQ(buffered_outcome<BulletSize>(R"(["points",12,0])"), "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(buffered_outcome<BulletSize>(R"({"value":1})"), "missing field `type`");
}

TEST(Untagged, FormsAreTriedInOrder) {
  EXPECT_EQ(outcome<Row>(R"(["a","b"])"), R"(ok: ["a","b"])");
  EXPECT_EQ(outcome<Row>(R"({"texts":["a"]})"), R"(ok: {"texts":["a"],"height":0})");
  EXPECT_EQ(outcome<Row>("\"a\""), "data did not match any variant of untagged enum Row");
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","rows":[null]})"),
            "data did not match any variant of untagged enum Row at line 1 column 29");
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","rows":[[1]]})"),
            "data did not match any variant of untagged enum Row at line 1 column 28");
}

TEST(OrderedTextMap, FirstKeyKeepsItsPlace) {
  EXPECT_EQ(outcome<OrderedTextMap>(R"({"b":"1","a":"2","b":"3"})"), R"(ok: {"b":"3","a":"2"})");
  EXPECT_EQ(outcome<OrderedTextMap>("{}"), "ok: {}");
  EXPECT_EQ(outcome<OrderedTextMap>(R"({"a":1})"), "invalid type: integer `1`, expected a string at line 1 column 6");
  EXPECT_EQ(outcome<OrderedTextMap>(R"({"a":null})"), "invalid type: null, expected a string at line 1 column 9");
  EXPECT_EQ(outcome<OrderedTextMap>("null"), "invalid type: null, expected a map at line 1 column 4");
  EXPECT_EQ(buffered_outcome<OrderedTextMap>(R"({"a":[]})"), "invalid type: sequence, expected a string");
  // Many keys stay linear and keep their order.
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"v\"";
  text += ",\"k0\":\"last\"}";
  auto map = from_bytes<OrderedTextMap>(text);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->size(), 5000u);
  EXPECT_EQ(map->entries()[0].second, "last");
  EXPECT_EQ(*map->get("k4999"), "v");
}

TEST(SortedMap, AscendingByteOrderAndLaterKeyWins) {
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","guides":{"b":1,"B":2,"a":3,"b":4}})"),
            R"(ok: {"partPath":"p","layoutPartPath":null,"flavor":"legacy","colorMap":{},"shapes":[],)"
            R"("guides":{"B":2,"a":3,"b":4},"zoom":1.0,"revision":0,"level":0})");
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","guides":[]})"),
            "invalid type: sequence, expected a map at line 1 column 25");
}

TEST(CustomFields, ErrorsTakeThePositionOfTheRecord) {
  EXPECT_EQ(outcome<Slide>(R"({"partPath":"p","hex":"abc"})"),
            "invalid value: odd number of hex digits, expected hex bytes at line 1 column 28");
}

std::string nested_groups(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"kind":"group","id":1,"name":"g","description":null,"children":[)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

TEST(Nesting, GroupsUpToTheLimit) {
  // A list of nodes in a record: 2 + 2 per group level.
  auto deep = outcome<Slide>(R"({"partPath":"p","shapes":[)" + nested_groups(62) + "]}");
  EXPECT_EQ(deep.substr(0, 3), "ok:");
  auto too_deep = outcome<Slide>(R"({"partPath":"p","shapes":[)" + nested_groups(63) + "]}");
  EXPECT_EQ(too_deep.substr(0, 24), "recursion limit exceeded");
}

}  // namespace
}  // namespace vmq::json::example

namespace vmq::json::example {
namespace {

TEST(Nesting, BufferedValuesBuiltDeeperAreRefused) {
  // A value assembled in code, deeper than any the reader builds.
  Value node(Object{{"kind", Value(std::string("group"))}, {"id", Value::from_u64(1)},
                    {"name", Value(std::string("g"))}, {"description", Value()}, {"children", Value(Array{})}});
  for (int i = 0; i < 100; ++i) {
    Value outer = node;
    outer.as_object()[4].second = Value(Array{node});
    node = std::move(outer);
  }
  auto r = from_value<Node>(node);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "recursion limit exceeded");
}

}  // namespace
}  // namespace vmq::json::example

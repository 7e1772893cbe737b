// The accepted syntax, the syntax error texts and their positions.
#include <gtest/gtest.h>

#include <string>

#include "json/codec.h"
#include "json/test/test_util.h"

namespace vmq::json {
namespace {

using testing::outcome;

struct Case {
  std::string input;
  std::string expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

class SyntaxErrors : public ::testing::TestWithParam<Case> {};

TEST_P(SyntaxErrors, MessageAndPosition) { EXPECT_EQ(outcome<Value>(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxErrors,
    ::testing::Values(
        Case{"", "EOF while parsing a value at line 1 column 0"},
        Case{" \t\r\n ", "EOF while parsing a value at line 2 column 1"},
        Case{"[", "EOF while parsing a list at line 1 column 1"},
        Case{"[1,2", "EOF while parsing a list at line 1 column 4"},
        Case{"[1,", "EOF while parsing a value at line 1 column 3"},
        Case{"{", "EOF while parsing an object at line 1 column 1"},
        Case{"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        Case{"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        Case{"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        Case{"\"abc", "EOF while parsing a string at line 1 column 4"},
        Case{"\"\\", "EOF while parsing a string at line 1 column 2"},
        Case{"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        Case{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        Case{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        Case{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        Case{"tru", "EOF while parsing a value at line 1 column 3"},
        Case{"trux", "expected ident at line 1 column 4"},
        Case{"nulL", "expected ident at line 1 column 4"},
        Case{"x", "expected value at line 1 column 1"},
        Case{"[1,x]", "expected value at line 1 column 4"},
        Case{"{1:2}", "key must be a string at line 1 column 2"},
        Case{"{,}", "key must be a string at line 1 column 2"},
        Case{"\"\\x\"", "invalid escape at line 1 column 3"},
        Case{"\"\\u12G4\"", "invalid escape at line 1 column 7"},
        Case{"-", "invalid number at line 1 column 1"},
        Case{"-x", "invalid number at line 1 column 2"},
        Case{"01", "invalid number at line 1 column 2"},
        Case{"[1.]", "invalid number at line 1 column 4"},
        Case{"[1e]", "invalid number at line 1 column 4"},
        Case{"1.", "EOF while parsing a value at line 1 column 2"},
        Case{"1e400", "number out of range at line 1 column 5"},
        Case{"-1e400", "number out of range at line 1 column 6"},
        Case{"1" + std::string(400, '0'), "number out of range at line 1 column 401"},
        Case{"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        Case{"[\"\xc3\"]", "invalid unicode code point at line 1 column 4"},
        Case{"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        Case{"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        Case{"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        Case{"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        Case{"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        Case{"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        Case{"[1,]", "trailing comma at line 1 column 4"},
        Case{"{\"a\":1,}", "trailing comma at line 1 column 8"},
        Case{"1 x", "trailing characters at line 1 column 3"},
        Case{"{}}", "trailing characters at line 1 column 3"},
        Case{"{}\f", "trailing characters at line 1 column 3"},
        Case{"[\n1,\n x]", "expected value at line 3 column 2"}));

struct Accepted {
  std::string input;
  std::string written;
  friend void PrintTo(const Accepted& c, std::ostream* os) { *os << c.input; }
};

class AcceptedValues : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedValues, ReadsAndWritesBack) { EXPECT_EQ(outcome<Value>(GetParam().input), "ok: " + GetParam().written); }

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedValues,
    ::testing::Values(
        Accepted{" {\"a\" : [1, -2, 3.5, true, false, null]}\t\r\n ", "{\"a\":[1,-2,3.5,true,false,null]}"},
        Accepted{"-0", "-0.0"},
        Accepted{"18446744073709551615", "18446744073709551615"},
        Accepted{"18446744073709551616", "1.8446744073709552e19"},
        Accepted{"-9223372036854775808", "-9223372036854775808"},
        Accepted{"-9223372036854775809", "-9.223372036854776e18"},
        Accepted{"1e-400", "0.0"},
        Accepted{"-1E+2", "-100.0"},
        Accepted{"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\xc3\xa9\xf0\x9f\x98\x80\""},
        Accepted{"{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
        Accepted{"[]", "[]"},
        Accepted{"{}", "{}"}));

TEST(Syntax, TextReaderSkipsTheUtf8Check) {
  EXPECT_FALSE(from_bytes<Value>("\"\xc3\xa9\xff\"").ok());
  auto r = from_text<Value>("\"\xc3\xa9\"");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->as_string(), "\xc3\xa9");
}

std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(Syntax, NestingLimitIs127) {
  EXPECT_TRUE(from_bytes<Value>(nested_arrays(127)).ok());
  EXPECT_EQ(outcome<Value>(nested_arrays(128)), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(outcome<Value>(objects), "recursion limit exceeded at line 1 column " + std::to_string(128 * 5 - 4));
}

}  // namespace
}  // namespace vmq::json

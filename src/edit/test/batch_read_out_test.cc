// Content read-out and text search over a small session: answers fit their
// byte budget exactly, keys are sorted at every level, and scopes resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "edit/batch/read_out.h"
#include "edit/batch/sorted_keys.h"
#include "edit/test/edit_session_fixture.h"
#include "json/codec.h"

namespace vmq::edit {
namespace {

using testing::EditFixture;

// Whether every object of the value has its keys in ascending byte order.
bool keys_sorted(const json::Value& value) {
  // An explicit stack replaces recursion; the visiting order does not matter because each object
  // is judged by itself. Scalars are pushed too and match neither branch.
  std::vector<const json::Value*> todo{&value};
  while (!todo.empty()) {
    const json::Value* v = todo.back();
    todo.pop_back();
    if (v->is_array()) {
      for (const auto& item : v->as_array()) todo.push_back(&item);
    } else if (v->is_object()) {
      const auto& members = v->as_object();
      for (size_t i = 0; i < members.size(); ++i) {
        // The comparison is strict, so a repeated key counts as unsorted as well. Byte order puts
        // "B" before "a".
        if (i > 0 && !(members[i - 1].first < members[i].first)) return false;
        todo.push_back(&members[i].second);
      }
    }
  }
  return true;
}

// The result moved out (a read-out's slide pointers move with it).
template <typename T>
T outcome(ReadOutcome<T> result) {
  // If the result holds an issue instead, the test is marked failed here and std::get then throws,
  // which ends it.
  EXPECT_TRUE(std::holds_alternative<T>(result));
  return std::move(std::get<T>(result));
}

// The reference points into the argument, so a caller that keeps it must hold the result in a
// named variable; a temporary would be gone by the next statement.
const BatchIssue& issue_of(const auto& result) {
  EXPECT_TRUE(std::holds_alternative<VersionedIssue>(result));
  return std::get<VersionedIssue>(result).issue;
}

TEST(SortedKeys, SortsEveryObjectAndKeepsValues) {
  std::string out;
  // The input mixes what a text-level sort can trip over: a comma and brace inside a string, an
  // escaped quote, empty containers and an object inside an array. Array items keep their order;
  // only members move.
  append_with_sorted_keys(R"({"b":[{"z":"1","a":"x,}"}],"a":{},"c":null,"B":"\"q","d":["s",{"y":"t","x":[]}]})", out);
  EXPECT_EQ(out, R"({"B":"\"q","a":{},"b":[{"a":"x,}","z":"1"}],"c":null,"d":["s",{"x":[],"y":"t"}]})");
}

// A plain recursive sort of compact JSON text, for comparison.
struct ReferenceSort {
  std::string_view text;
  // Reading position. Each method expects it on the first character of its token and leaves it
  // just past the last one.
  size_t at = 0;

  // The token keeps its quotes and escapes as written. A backslash advances two characters, so an
  // escaped quote does not end the string.
  std::string string_token() {
    const size_t start = at++;
    while (text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    ++at;
    return std::string(text.substr(start, at - start));
  }
  // Strings come back as read, other scalars run up to the next comma or closing bracket, and
  // containers call value() again for each member, so inner objects are sorted before the outer
  // one is put together.
  std::string value() {
    const char c = text[at];
    if (c == '"') return string_token();
    if (c != '{' && c != '[') {
      const size_t start = at;
      while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
      return std::string(text.substr(start, at - start));
    }
    const char close = c == '{' ? '}' : ']';
    ++at;
    std::vector<std::pair<std::string, std::string>> members;
    while (text[at] != close) {
      // Skipping the comma at the start of a round leaves the first member and the empty container
      // without a special case.
      if (text[at] == ',') ++at;
      std::string key;
      if (c == '{') {
        key = string_token();
        ++at;  // the colon
      }
      members.emplace_back(key, value());
    }
    ++at;
    if (c == '{') {
      // The sort is stable, so equal keys stay in written order. Quotes are stripped before
      // comparing, because a closing quote (0x22) sorts after an exclamation mark (0x21) and would
      // put the key a! ahead of a.
      std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return a.first.substr(1, a.first.size() - 2) < b.first.substr(1, b.first.size() - 2);
      });
    }
    std::string out(1, c);
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) out += ',';
      if (c == '{') out += members[i].first + ":";
      out += members[i].second;
    }
    return out + close;
  }
};

std::string random_json(std::mt19937& rng, int depth) {
  // These are already escaped JSON text, with quotes, backslashes and structural characters, and
  // pairs such as "id" and "ids" where one key begins the other.
  static const char* const kKeys[] = {"a", "b", "B", "id", "ids", "z", "\\\"", "x,}", "\\u00e9", "a\\\\"};
  static const char* const kScalars[] = {"1", "-2.5e3", "null", "true", "\"s\"", "\"}]{,\\\"\"", "\"\""};
  // Of the four outcomes, 0 gives a scalar, 1 an array, and 2 or 3 an object. Depth 0 forces a
  // scalar, which ends the recursion.
  const int pick = static_cast<int>(rng() % 4);
  if (depth == 0 || pick == 0) return kScalars[rng() % std::size(kScalars)];
  const bool object = pick != 1;
  std::string out(1, object ? '{' : '[');
  // Zero to four members, so empty containers occur; keys are drawn independently and may repeat.
  const int count = static_cast<int>(rng() % 5);
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    if (object) out += std::string("\"") + kKeys[rng() % std::size(kKeys)] + "\":";
    out += random_json(rng, depth - 1);
  }
  return out + (object ? '}' : ']');
}

TEST(SortedKeys, MatchesAPlainRecursiveSortOnGeneratedTexts) {
  // The standard fixes this generator's sequence for a given seed, so a failing text comes up
  // again on the next run.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random_json(rng, 5);
    // Existing content shows that the function appends and leaves what is already there alone.
    std::string out = "prefix";
    append_with_sorted_keys(text, out);
    ReferenceSort reference{text};
    ASSERT_EQ(out, "prefix" + reference.value()) << text;
  }
}

// The writer's sorted-keys form puts members in order as objects close: the
// same text as sorting the plain form afterwards, escapes, equal keys and
// deep nesting included.
TEST(SortedKeys, TheSortingWriterMatchesSortingAfterwards) {
  std::mt19937 rng(20261218);
  int written = 0;
  for (int round = 0; round < 3000; ++round) {
    // Generated texts may repeat a key, which a value refuses; those are
    // covered by the text sort above.
    auto value = json::from_text<json::Value>(random_json(rng, 5));
    if (!value.ok()) continue;
    ++written;
    // Plain and sorted forms are written from the same value, so the comparison below turns on
    // member order.
    const std::string plain = json::to_json(*value);
    std::string sorted = "prefix";
    {
      // The block ends the writer's life before the text is compared.
      json::Writer w(sorted, json::Writer::SortedKeys{});
      ASSERT_TRUE(json::Codec<json::Value>::write(w, *value));
    }
    ReferenceSort reference{plain};
    ASSERT_EQ(sorted, "prefix" + reference.value()) << plain;
  }
  // Refused texts are skipped, so this keeps the test from passing after comparing hardly any of
  // the 3000.
  EXPECT_GT(written, 1000);
  std::string deep;
  // Sixty rounds open 120 nested levels, an object and an array each. "z" is written before "a",
  // so at each object the long nested member has to move in front of the short one.
  for (int i = 0; i < 60; ++i) deep += R"({"z":1,"a":[)";
  deep += "0";
  for (int i = 0; i < 60; ++i) deep += "]}";
  auto value = json::from_text<json::Value>(deep);
  ASSERT_TRUE(value.ok());
  std::string sorted;
  {
    json::Writer w(sorted, json::Writer::SortedKeys{});
    ASSERT_TRUE(json::Codec<json::Value>::write(w, *value));
  }
  std::string expected;
  append_with_sorted_keys(deep, expected);
  EXPECT_EQ(sorted, expected);
}

TEST(ReadContent, AnswerFitsItsBudgetToTheByte) {
  EditFixture f;
  // No budget is given, so the default applies, and this answer's size becomes the measure for the
  // two calls below.
  const std::string answer = read_content_answer(outcome(read_content(f.s(), ReadRequest{})));
  auto parsed = json::from_text<json::Value>(answer);
  ASSERT_TRUE(parsed.ok()) << answer;
  EXPECT_TRUE(keys_sorted(*parsed)) << answer;
  EXPECT_NE(answer.find(R"("text":"Hello world\n")"), std::string::npos) << answer;

  EXPECT_EQ(read_content_answer(outcome(read_content(f.s(), ReadRequest{}, answer.size()))), answer);
  // One byte less must refuse the whole read, not shorten it. The message quotes the fixed limit
  // of 67108864 bytes, not the smaller budget passed here.
  auto short_by_one = read_content(f.s(), ReadRequest{}, answer.size() - 1);
  const BatchIssue& issue = issue_of(short_by_one);
  EXPECT_EQ(issue.code, IssueCode::LimitExceeded);
  EXPECT_EQ(issue.message, "a read returns at most 67108864 bytes; read fewer slides");
  // The last record is the second slide's (it has no stories).
  ASSERT_TRUE(issue.target);
  EXPECT_EQ(*issue.target, EditTarget(SlideTarget{"slide:1:300"}));
}

TEST(ReadContent, SelectsRequestedSlidesInDeckOrderOnce) {
  EditFixture f;
  auto all = outcome(read_content(f.s(), ReadRequest{}));
  ASSERT_EQ(all.slides.size(), 2u);
  const std::string first = all.slides[0]->id;
  const std::string second = all.slides[1]->id;
  // Asked for as second, first, second, the slides come back as first, second: the list only
  // selects, and neither its order nor its repeats carry over.
  auto picked = read_content(f.s(), ReadRequest{std::vector<std::string>{second, first, second}});
  const auto content = outcome(std::move(picked));
  ASSERT_EQ(content.slides.size(), 2u);
  EXPECT_EQ(content.slides[0]->id, first);
  EXPECT_EQ(content.slides[1]->id, second);
  // An empty list selects nothing, whereas a request without a list, as above, returns both
  // slides.
  EXPECT_TRUE(outcome(read_content(f.s(), ReadRequest{std::vector<std::string>{}})).slides.empty());
  // One unknown id refuses the whole read although the other slide exists, and the issue still
  // carries the session's version.
  auto missing = read_content(f.s(), ReadRequest{std::vector<std::string>{first, "nope"}});
  EXPECT_EQ(issue_of(missing).message, "slide \"nope\" was not found");
  EXPECT_EQ(*issue_of(missing).target, EditTarget(SlideTarget{"nope"}));
  EXPECT_EQ(std::get<VersionedIssue>(missing).version, version_token(f.s()));
}

TEST(FindText, LimitsTruncateAndTheBudgetCountsTheWholeAnswer) {
  EditFixture f;
  // The table cells read "r0c0" ... "r1c2": "c" occurs six times in them.
  const struct {
    // With six matches in the deck, limit 0 returns none and reports truncation, while limit 6 is
    // met exactly and does not.
    std::optional<uint32_t> limit;
    size_t matches;
    bool truncated;
  } cases[] = {{0, 0, true}, {2, 2, true}, {6, 6, false}, {50000, 6, false}};
  for (const auto& c : cases) {
    const auto found = outcome(find_text(f.s(), FindRequest{"c", std::nullopt, c.limit}));
    EXPECT_EQ(found.matches.size(), c.matches);
    EXPECT_EQ(found.truncated, c.truncated);
  }
  const auto all = outcome(find_text(f.s(), FindRequest{"c", std::nullopt, std::nullopt}));
  const std::string answer = find_text_answer(all);
  auto parsed = json::from_text<json::Value>(answer);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(keys_sorted(*parsed));
  const auto exact = outcome(find_text(f.s(), FindRequest{"c", std::nullopt, std::nullopt}, answer.size()));
  EXPECT_FALSE(exact.truncated);
  EXPECT_EQ(exact.matches.size(), 6u);
  // A find that runs out of budget gives a shorter list, unlike a read. One byte short costs a
  // whole match, leaving five, and the answer built from them must fit.
  const auto short_by_one = outcome(find_text(f.s(), FindRequest{"c", std::nullopt, std::nullopt}, answer.size() - 1));
  EXPECT_TRUE(short_by_one.truncated);
  EXPECT_EQ(short_by_one.matches.size(), 5u);
  EXPECT_LE(find_text_answer(short_by_one).size(), answer.size() - 1);
}

TEST(FindText, ScopesAndRefusals) {
  EditFixture f;
  const std::string slide = outcome(read_content(f.s(), ReadRequest{})).slides[0]->id;
  // The first rows pin the order of checks: empty text is reported ahead of the unknown slide, and
  // a story given without its shape ahead of any lookup of story "x".
  const struct {
    FindRequest request;
    const char* message;  // null: finds `matches`
    size_t matches = 0;
  } cases[] = {
      {{"", FindScope{"nope", std::nullopt, std::nullopt}, std::nullopt}, "search text must not be empty"},
      {{"c", FindScope{slide, std::nullopt, std::string("x")}, std::nullopt}, "a story scope needs its shape"},
      {{"c", FindScope{"nope", std::nullopt, std::nullopt}, std::nullopt}, "slide \"nope\" was not found"},
      {{"c", FindScope{slide, std::string("nope"), std::nullopt}, std::nullopt}, "shape \"nope\" was not found"},
      {{"c", FindScope{slide, std::nullopt, std::nullopt}, std::nullopt}, nullptr, 6},
      {{"c", FindScope{slide, slide + ":shape:2", std::nullopt}, std::nullopt}, nullptr, 6},
      {{"c", FindScope{slide, slide + ":shape:2", "story:" + slide + ":shape:2:table:1:2"}, std::nullopt}, nullptr, 1},
      {{"inner", FindScope{slide, slide + ":shape:3", std::nullopt}, std::nullopt}, nullptr, 1},  // a group's members
      {{"zzz", std::nullopt, std::nullopt}, nullptr, 0},
  };
  for (const auto& c : cases) {
    // Kept in a variable because issue_of returns a reference into it; outcome takes a copy.
    auto result = find_text(f.s(), c.request);
    if (c.message != nullptr) {
      EXPECT_EQ(issue_of(result).message, c.message);
    } else {
      EXPECT_EQ(outcome(result).matches.size(), c.matches) << c.request.text;
    }
  }
  const auto one = outcome(find_text(f.s(), FindRequest{"r1c2", std::nullopt, std::nullopt}));
  ASSERT_EQ(one.matches.size(), 1u);
  // Offsets count within the cell's own story, so the four units of "r1c2" are 0..4 even though it
  // is the table's last cell.
  EXPECT_EQ(one.matches[0], (TextRange{slide, slide + ":shape:2", "story:" + slide + ":shape:2:table:1:2", 0, 4}));
}

}  // namespace
}  // namespace vmq::edit

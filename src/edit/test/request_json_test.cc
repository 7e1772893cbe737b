// The batch-edit, search and read-out requests read from JSON: the edge
// cases of each record with their exact messages and positions, and the
// one-pass and buffered readings agreeing on every one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::edit {
namespace {

// One table row for a whole request. The expected text is compared in full, so a row fixes the
// wording and the column of a failure, or the exact key order, defaults and number format of a
// record written back.
struct Case {
  std::string input;
  std::string expected;
  // GoogleTest finds this friend by argument-dependent lookup and prints the JSON input as the
  // parameter, so a failing row names itself by its input.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

// "ok: " and the record written back, or the error text; the buffered
// reading must give the same.
template <typename T>
std::string read_both(const std::string& text) {
  // Each reading parses the text afresh, so neither can lean on a result of the other. T is not
  // deducible from the argument, so callers must name the record type.
  auto direct = json::from_bytes<T>(text);
  auto buffered = json::from_bytes_buffered<T>(text);
  // Writing the record back shows what was actually stored. For example, a request that leaves out
  // source and history comes back with "host" and "separate", which a bare success check would not
  // reveal.
  std::string a = direct.ok() ? "ok: " + json::to_json(*direct) : direct.error().text();
  std::string b = buffered.ok() ? "ok: " + json::to_json(*buffered) : buffered.error().text();
  // A non-fatal check, so the caller still compares the returned text with its expectation. Since
  // the error text includes line and column, the two readings must agree on the position of a
  // failure as well as on its message.
  EXPECT_EQ(a, b) << "one pass and buffered differ on " << text;
  return a;
}

// The same for a record read from a parsed value (no position).
template <typename T>
std::string read_value(const std::string& text) {
  // Parsing to json::Value first takes the text positions away from the record reader. The value
  // must still carry what the expectations rely on: repeated keys stay visible, for "duplicate
  // field", and 1.0 stays distinct from the integer 1.
  auto value = json::from_bytes<json::Value>(text);
  // The "syntax: " prefix separates input that is not JSON from a record that was refused. No
  // table row expects it, so seeing it in a failure means the test input itself is malformed.
  if (!value.ok()) return "syntax: " + value.error().text();
  auto r = json::from_value<T>(*value);
  return r.ok() ? "ok: " + json::to_json(*r) : r.error().text();
}

// The column counts bytes from 1 and the line is fixed at 1, so an input expected to fail must not
// contain a newline before the failure. A scalar of the wrong type is reported at its last byte:
// in {"expectVersion":null the null covers columns 18 to 21, giving 21. A missing field is
// reported at the closing bracket of its record, so "{}" gives 2.
std::string at(const std::string& message, size_t column) {
  return message + " at line 1 column " + std::to_string(column);
}

// ---- the request ----------------------------------------------------------------

const std::string kEmpty = R"(ok: {"expectVersion":"v","source":"host","history":"separate","steps":[]})";

class EditRequests : public ::testing::TestWithParam<Case> {};
// The parameter goes through both readings, and the returned text is that of the one-pass reading.
// Agreement with the buffered one is checked inside read_both.
TEST_P(EditRequests, Read) { EXPECT_EQ(read_both<EditRequest>(GetParam().input), GetParam().expected); }
// In the array form, source and history take their defaults when absent, but expectVersion and
// steps do not. The length in the message is therefore the index of the first required element
// that is absent: ["v"], ["v","agent"] and ["v","agent","none"] each report 3, while [] reports 0.
// In the object form an unknown or repeated key fails right after its closing quote: "Steps"
// starts at column 22 and is reported at 28.
INSTANTIATE_TEST_SUITE_P(
    Table, EditRequests,
    ::testing::Values(
        Case{R"({"expectVersion":"v","steps":[]})", kEmpty},
        Case{" \t\r\n{ \"steps\" : [ ] , \"expectVersion\" : \"v\" }\n ", kEmpty},
        Case{"{}", at("missing field `expectVersion`", 2)},
        Case{R"({"expectVersion":"v"})", at("missing field `steps`", 21)},
        Case{R"({"steps":[]})", at("missing field `expectVersion`", 12)},
        Case{R"({"expectVersion":7,"steps":[]})", at("invalid type: integer `7`, expected a string", 18)},
        Case{R"({"expectVersion":null,"steps":[]})", at("invalid type: null, expected a string", 21)},
        Case{R"({"expectVersion":"","steps":[]})",
             R"(ok: {"expectVersion":"","source":"host","history":"separate","steps":[]})"},
        Case{R"({"expectVersion":"v","source":"Agent","steps":[]})",
             at("unknown variant `Agent`, expected `host` or `agent`", 37)},
        Case{R"({"expectVersion":"v","history":"None","steps":[]})",
             at("unknown variant `None`, expected `separate` or `none`", 37)},
        Case{R"({"expectVersion":"v","source":null,"steps":[]})", at("expected value", 31)},
        Case{R"({"expectVersion":"v","source":1,"steps":[]})", at("expected value", 31)},
        Case{R"({"expectVersion":"v","source":["agent"],"steps":[]})", at("expected value", 31)},
        Case{R"({"expectVersion":"v","source":{"agent":null},"history":{"none":null},"steps":[]})",
             R"(ok: {"expectVersion":"v","source":"agent","history":"none","steps":[]})"},
        Case{R"({"expectVersion":"v","source":{"agent":null},"steps":[{"op":"deleteText","target":[]}]})",
             at("missing field `kind`", 85)},
        Case{R"({"expectVersion":"v","steps":{}})", at("invalid type: map, expected a sequence", 29)},
        Case{R"({"expectVersion":"v","steps":null})", at("invalid type: null, expected a sequence", 33)},
        // Unknown keys are refused at once, before their value.
        Case{R"({"expectVersion":"v","Steps":[]})",
             at("unknown field `Steps`, expected one of `expectVersion`, `source`, `history`, `steps`", 28)},
        Case{R"({"expectVersion":"v","x":1,"steps":[{]})",
             at("unknown field `x`, expected one of `expectVersion`, `source`, `history`, `steps`", 24)},
        Case{R"({"expectVersion":"v","steps":[{]},"x":1})", at("key must be a string", 32)},
        Case{R"({"expectVersion":"v","steps":[],"steps":[]})", at("duplicate field `steps`", 39)},
        Case{R"({"expectVersion":"v","source":"host","source":"host","steps":[]})",
             at("duplicate field `source`", 45)},
        // The array form.
        Case{R"(["v","agent","none",[]])",
             R"(ok: {"expectVersion":"v","source":"agent","history":"none","steps":[]})"},
        Case{R"(["v"])", at("invalid length 3, expected struct EditRequest with 4 elements", 5)},
        Case{R"(["v","agent"])", at("invalid length 3, expected struct EditRequest with 4 elements", 13)},
        Case{R"(["v","agent","none"])", at("invalid length 3, expected struct EditRequest with 4 elements", 20)},
        Case{"[]", at("invalid length 0, expected struct EditRequest with 4 elements", 2)},
        Case{R"(["v","host","none",[],1])", at("trailing characters", 23)},
        Case{R"(["v","host","none",[],])", at("trailing comma", 23)},
        // Not a request at all.
        Case{"", at("EOF while parsing a value", 0)},
        Case{"\"v\"", at("invalid type: string \"v\", expected struct EditRequest", 3)},
        Case{"null", at("invalid type: null, expected struct EditRequest", 4)},
        Case{R"({"expectVersion":"v","steps":[]} x)", at("trailing characters", 34)},
        Case{R"({"expectVersion":"v","steps":[]}})", at("trailing characters", 33)}));

// A plain TEST beside the parameterised suite of the same name. The table's rows are registered
// under Table/EditRequests, so the two do not collide.
TEST(EditRequests, NestingAllowance) {
  // The request, "steps", a step and its "patch" are four levels; a patch's
  // unknown key holds the rest. 127 levels read, the 128th fails.
  auto nested = [](int levels) {
    // The four fixed levels are taken off so that the argument is the total depth: nested(127)
    // writes 123 arrays under "deep", and nested(128) writes 124. An argument below 4 would turn
    // into a huge unsigned count in std::string. If the wrapping JSON gains or loses a level, this
    // 4 must change with it.
    const int inner = levels - 4;
    return R"({"expectVersion":"v","steps":[{"op":"formatText","target":{"kind":"range","slideId":"s",)"
           R"("shapeId":"h","storyId":"t","start":0,"end":1},"patch":{"deep":)" +
           std::string(inner, '[') + std::string(inner, ']') + "}}]}";
  };
  auto ok = read_both<EditRequest>(nested(127));
  // Only the start of the result is compared, because the point is that the depth is accepted. The
  // full text is streamed so that a failure shows the error.
  EXPECT_EQ(ok.substr(0, 3), "ok:") << ok;
  const std::string deep = nested(128);
  // The search starts at index 150 to skip the bracket that opens "steps". It finds the first
  // inner bracket at index 151, which is column 152. The 124th inner bracket opens level 128 and
  // stands at column 151 + 124 = 275.
  EXPECT_EQ(read_both<EditRequest>(deep), at("recursion limit exceeded", deep.find('[', 150) + 124));
  // Hostile depth fails at the allowance, not on the stack.
  const std::string prefix = R"({"expectVersion":"v","steps":[{"op":"deleteText","target":)";
  // Three levels are open before the target's value: the request, "steps" and the step. The 125th
  // bracket is therefore level 128, at column 58 + 125 = 183. The brackets are never closed, so
  // this also checks that the depth limit is reported before the end of the input is reached.
  EXPECT_EQ(read_both<EditRequest>(prefix + std::string(100000, '[')),
            at("recursion limit exceeded", prefix.size() + 125));
}

// ---- steps ------------------------------------------------------------------------

// A step inside a request: "@end" stands for "at the end of the step".
std::string step_outcome(const std::string& step) {
  // The text before the step is exactly 30 bytes long. at_end and the literal columns in the step
  // table are built on that length, so changing this wrapper means changing them too. For example,
  // {"op":5 is seven bytes, which puts its error at column 37.
  std::string text = R"({"expectVersion":"v","steps":[)" + step + "]}";
  std::string out = read_both<EditRequest>(text);
  // This is how the wrapper looks when written back, with the default source and history filled
  // in. It must follow any change in the request's defaults or key order, or successful steps
  // would come back unstripped.
  const std::string prefix = R"(ok: {"expectVersion":"v","source":"host","history":"separate","steps":[)";
  // Dropping the prefix and the final two characters, "]}", leaves the step alone, and "ok: " is
  // put back so that rows read like those of the other tables. An error does not start with the
  // prefix and is returned whole, with its position.
  if (out.rfind(prefix, 0) == 0) return "ok: " + out.substr(prefix.size(), out.size() - prefix.size() - 2);
  return out;
}
// The last byte of the step stands at column 30 plus its length, 30 being the wrapper that
// step_outcome puts in front. For the step "{}" that gives column 32, its closing brace.
std::string at_end(const std::string& message, const std::string& step) { return at(message, 30 + step.size()); }

// The keys stand in the order the writer uses and without spaces, so the same constant serves as
// input and as expected output. Reordering them would break the rows that expect it back. The same
// holds for the two targets below.
const std::string kRange = R"({"kind":"range","slideId":"s","shapeId":"h","storyId":"t","start":0,"end":2})";
const std::string kSearch =
    R"({"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"},"text":"Hello"})";
const std::string kShape = R"({"slideId":"s","shapeId":"h"})";
// The list follows the order in which the reader names the ops. The "{}" is a placeholder filled
// by nine_ops. One row of the step table spells the whole list out instead, so a new op has to be
// added there as well.
const std::string kNineOps =
    "unknown variant `{}`, expected one of `insertText`, `replaceText`, `deleteText`, `formatText`, "
    "`setParagraphAlignment`, `setSlideNotes`, `setShapeRect`, `setShapeFill`, `setShapeStroke`";

std::string nine_ops(const std::string& found) {
  // Works on a copy, so the shared template keeps its placeholder for the next call. The
  // placeholder has to be present: without it find returns npos and replace throws
  // std::out_of_range.
  std::string out = kNineOps;
  return out.replace(out.find("{}"), 2, found);
}

// Separate from Case because the input is only a step, which step_outcome wraps in a request, and
// because the expected text may use the "@end" shorthand that the test body expands.
struct StepCase {
  std::string step;
  std::string expected;  // "ok: ..." or a message; messages ending in "@end" stand at the step's end
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.step; }
};

class EditSteps : public ::testing::TestWithParam<StepCase> {};
TEST_P(EditSteps, Read) {
  // The expectation is copied before it is changed, since the parameter is const and belongs to
  // the test framework.
  const StepCase& c = GetParam();
  std::string expected = c.expected;
  // The size check comes first because size() - 4 would wrap around on a shorter string. Expected
  // records end in a brace and so pass through unchanged, as do messages that already carry a
  // column from at().
  if (expected.size() > 4 && expected.compare(expected.size() - 4, 4, "@end") == 0) {
    expected = at_end(expected.substr(0, expected.size() - 4), c.step);
  }
  EXPECT_EQ(step_outcome(c.step), expected);
}
// The op may stand anywhere in a step, so the other members are checked only once it is known, and
// their failures are reported at the step's end. Failures of the tag itself and broken JSON keep
// their own columns. In the row cut off after {"kind": the step is 46 bytes long, so the value is
// missed at the wrapper's "]", column 77. In the array form the op is not counted in the length,
// so ["deleteText"] has length 0.
INSTANTIATE_TEST_SUITE_P(
    Table, EditSteps,
    ::testing::Values(
        // Each op, its keys in order on writing.
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":"end","text":"x"})",
                 R"(ok: {"op":"insertText","target":)" + kRange + R"(,"at":"end","text":"x"})"},
        StepCase{R"({"target":)" + kSearch + R"(,"text":"","op":"replaceText","expect":{"text":"Hello"}})",
                 R"(ok: {"op":"replaceText","target":)" + kSearch + R"(,"text":"","expect":{"text":"Hello"}})"},
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"expect":null})",
                 R"(ok: {"op":"deleteText","target":)" + kRange + "}"},
        StepCase{R"({"op":"formatText","target":)" + kRange + R"(,"patch":{"bold":true,"Bold":1,"spacingPt":2}})",
                 R"(ok: {"op":"formatText","target":)" + kRange +
                     R"(,"patch":{"bold":true,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null,"spacingPt":2.0}})"},
        StepCase{R"({"op":"setParagraphAlignment","target":)" + kRange + R"(,"alignment":null})",
                 R"(ok: {"op":"setParagraphAlignment","target":)" + kRange + R"(,"alignment":null})"},
        StepCase{R"({"op":"setSlideNotes","target":{"slideId":"s"},"text":"n"})",
                 R"(ok: {"op":"setSlideNotes","target":{"slideId":"s"},"text":"n"})"},
        StepCase{R"({"op":"setShapeRect","target":)" + kShape +
                     R"(,"rect":{"x":-1,"y":0,"width":0,"height":9,"note":"ignored"},"expect":{"rect":[1,2,3,4]}})",
                 R"(ok: {"op":"setShapeRect","target":)" + kShape +
                     R"(,"rect":{"x":-1,"y":0,"width":0,"height":9},"expect":{"rect":{"x":1,"y":2,"width":3,"height":4}}})"},
        StepCase{R"({"op":"setShapeFill","target":)" + kShape + R"(,"color":null,"expect":{"fill":null}})",
                 R"(ok: {"op":"setShapeFill","target":)" + kShape + R"(,"color":null,"expect":{"fill":null}})"},
        StepCase{R"({"op":"setShapeFill","target":)" + kShape +
                     R"(,"color":"#ff0000","expect":{"fill":{"type":"solid","color":{"rgb":"FF0000","x":1},"y":2}}})",
                 R"(ok: {"op":"setShapeFill","target":)" + kShape +
                     R"(,"color":"#ff0000","expect":{"fill":{"type":"solid","color":{"rgb":"FF0000"}}}})"},
        StepCase{R"({"op":"setShapeStroke","target":)" + kShape +
                     R"(,"stroke":{"widthPt":2},"expect":{"outline":{"width":25400,"q":[]}}})",
                 R"(ok: {"op":"setShapeStroke","target":)" + kShape +
                     R"(,"stroke":{"color":null,"widthPt":2.0},"expect":{"outline":{"width":25400.0}}})"},
        // The tag.
        StepCase{R"({"op":"DeleteText","target":)" + kRange + "}", at(nine_ops("DeleteText"), 48)},
        StepCase{R"({"op":5})", at("invalid type: integer `5`, expected variant identifier", 37)},
        StepCase{R"({"op":null})", at("invalid type: null, expected variant identifier", 40)},
        StepCase{R"("deleteText")", at("invalid type: string \"deleteText\", expected internally tagged enum EditStep", 42)},
        StepCase{"5", at("invalid type: integer `5`, expected internally tagged enum EditStep", 31)},
        StepCase{"{}", "missing field `op`@end"},
        StepCase{"[]", "missing field `op`@end"},
        StepCase{R"({"op":"deleteText","op":"deleteText"})", at("duplicate field `op`", 53)},
        StepCase{R"({"target":1,"op":"x","op":)", at("unknown variant `x`, expected one of `insertText`, `replaceText`, `deleteText`, `formatText`, `setParagraphAlignment`, `setSlideNotes`, `setShapeRect`, `setShapeFill`, `setShapeStroke`", 50)},
        // An unknown op is reported before broken JSON after it; a valid op
        // leaves the syntax error to be reported.
        StepCase{R"({"op":"nope","target":[})", at(nine_ops("nope"), 42)},
        StepCase{R"({"op":"deleteText","target":[})", at("expected value", 60)},
        StepCase{R"({"op":"deleteText","bogus":1,"target":{"kind":)", at("expected value", 77)},
        // The variant's keys.
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"text":"a"})",
                 "unknown field `text`, expected `target` or `expect`@end"},
        StepCase{R"({"op":"deleteText","Target":)" + kRange + "}",
                 "unknown field `Target`, expected `target` or `expect`@end"},
        StepCase{R"({"op":"deleteText","expect":null,"expect":{"text":""},"target":)" + kRange + "}",
                 "duplicate field `expect`@end"},
        StepCase{R"({"op":"setParagraphAlignment","target":)" + kRange + "}", "missing field `alignment`@end"},
        StepCase{R"({"op":"setShapeFill","target":)" + kShape + "}", "missing field `color`@end"},
        StepCase{R"({"op":"replaceText"})", "missing field `target`@end"},
        StepCase{R"({"op":"replaceText","target":)" + kRange + R"(,"text":null})",
                 "invalid type: null, expected a string@end"},
        StepCase{R"({"op":"setShapeFill","target":)" + kShape + R"(,"color":5})",
                 "invalid type: integer `5`, expected a string@end"},
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":"middle","text":"x"})",
                 "unknown variant `middle`, expected `start` or `end`@end"},
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":{"start":null},"text":"x"})",
                 R"(ok: {"op":"insertText","target":)" + kRange + R"(,"at":"start","text":"x"})"},
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":{"end":{}},"text":"x"})",
                 R"(ok: {"op":"insertText","target":)" + kRange + R"(,"at":"end","text":"x"})"},
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":{"end":null,"start":null},"text":"x"})",
                 "invalid value: map, expected map with a single key@end"},
        StepCase{R"({"op":"insertText","target":)" + kRange + R"(,"at":null,"text":"x"})",
                 "invalid type: null, expected string or map@end"},
        // The members' own failures, also at the step's end: a target's tag
        // (an index only inside the step), a guard, a rectangle.
        StepCase{R"({"op":"deleteText","target":{"kind":2}})",
                 "invalid value: integer `2`, expected variant index 0 <= i < 2@end"},
        StepCase{R"({"op":"deleteText","target":{"kind":null,"slideId":"s"}})",
                 "invalid type: null, expected variant identifier@end"},
        StepCase{R"({"op":"deleteText","target":{"start":0,"kind":"Range"}})",
                 "unknown variant `Range`, expected `range` or `search`@end"},
        StepCase{R"({"op":"deleteText","target":{"kind":1,"within":["s","h","t"],"text":"x"}})",
                 R"(ok: {"op":"deleteText","target":{"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"},"text":"x"}})"},
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"expect":{}})", "missing field `text`@end"},
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"expect":[]})",
                 "invalid length 0, expected struct TextGuard with 1 element@end"},
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"expect":["a","b"]})",
                 "invalid length 2, expected 1 element in sequence@end"},
        StepCase{R"({"op":"deleteText","target":)" + kRange + R"(,"expect":"a"})",
                 "invalid type: string \"a\", expected struct TextGuard@end"},
        StepCase{R"({"op":"setShapeFill","target":)" + kShape + R"(,"color":null,"expect":{}})",
                 "missing field `fill`@end"},
        StepCase{R"({"op":"setShapeStroke","target":)" + kShape + R"(,"stroke":{},"expect":{"outline":null,"x":1}})",
                 "unknown field `x`, expected `outline`@end"},
        StepCase{R"({"op":"setShapeRect","target":)" + kShape + R"(,"rect":{"x":1.0,"y":0,"width":1,"height":1}})",
                 "invalid type: floating point `1.0`, expected i64@end"},
        StepCase{R"({"op":"setShapeRect","target":{"slideId":"s"},"rect":[0,0,1,1]})", "missing field `shapeId`@end"},
        StepCase{R"({"op":"setSlideNotes","target":"s","text":"n"})",
                 "invalid type: string \"s\", expected struct SlideTarget@end"},
        StepCase{R"({"op":"formatText","target":)" + kRange + R"(,"patch":{"caps":"Small","bold":"yes"}})",
                 "invalid type: string \"yes\", expected a boolean@end"},
        // The op is a name in the text, never an index.
        StepCase{R"({"op":0,"target":)" + kRange + "}", at("invalid type: integer `0`, expected variant identifier", 37)},
        StepCase{R"([0,)" + kRange + "]", at("invalid type: integer `0`, expected variant identifier", 32)},
        // The array form.
        StepCase{R"(["deleteText",)" + kRange + "]", R"(ok: {"op":"deleteText","target":)" + kRange + "}"},
        StepCase{R"(["deleteText"])",
                 "invalid length 0, expected struct variant EditStep::DeleteText with 2 elements@end"},
        StepCase{R"(["insertText",)" + kRange + R"(,"end"])",
                 "invalid length 2, expected struct variant EditStep::InsertText with 4 elements@end"},
        StepCase{R"(["deleteText",)" + kRange + ",null,1]", "invalid length 3, expected 2 elements in sequence@end"},
        StepCase{R"(["setSlideNotes",["s"],"n",["old"]])",
                 R"(ok: {"op":"setSlideNotes","target":{"slideId":"s"},"text":"n","expect":{"text":"old"}})"}));

// ---- targets, guards and values from parsed values ----------------------------------

class ValueRecords : public ::testing::TestWithParam<Case> {};

// Runs its table inside one test rather than as parameters. The check is non-fatal, so later rows
// still run after a mismatch, and the input is streamed because no parameter name identifies the
// row.
template <typename T>
void expect_value_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(read_value<T>(c.input), c.expected) << c.input;
}

// The tag may be a name or an index here, 0 for range and 1 for search, and the record is written
// back with the name. Index 2 is an invalid value because it is outside 0 <= i < 2, while -1 and
// 1.0 are not taken as an index at all and give an invalid type. The tag is judged before the
// other keys, so {"stray":1,"kind":"nope"} reports the kind and not the stray key.
TEST(TextTargets, KindAndVariants) {
  expect_value_cases<TextTarget>({
      {kRange, "ok: " + kRange},
      {R"({"slideId":"s","shapeId":"h","storyId":"t","start":3,"end":3,"kind":0})",
       R"(ok: {"kind":"range","slideId":"s","shapeId":"h","storyId":"t","start":3,"end":3})"},
      {R"({"kind":1,"within":["s","h","t"],"text":"x"})",
       R"(ok: {"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"},"text":"x"})"},
      {R"({"slideId":"s"})", "missing field `kind`"},
      {"[]", "missing field `kind`"},
      {R"({"kind":"Range"})", "unknown variant `Range`, expected `range` or `search`"},
      {R"({"kind":2})", "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {R"({"kind":-1})", "invalid type: integer `-1`, expected variant identifier"},
      {R"({"kind":1.0})", "invalid type: floating point `1.0`, expected variant identifier"},
      {R"({"kind":true})", "invalid type: boolean `true`, expected variant identifier"},
      {R"({"stray":1,"kind":"nope"})", "unknown variant `nope`, expected `range` or `search`"},
      {R"({"kind":"range","kind":"range"})", "duplicate field `kind`"},
      {"\"range\"", "invalid type: string \"range\", expected internally tagged enum TextTarget"},
      {R"({"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"},"text":"x","n":1})",
       "unknown field `n`, expected `within` or `text`"},
      {R"({"kind":"search","within":{"slideId":"s","shapeId":"h"},"text":"x"})", "missing field `storyId`"},
      {R"({"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"}})", "missing field `text`"},
      {R"({"kind":"search","within":"s","text":"x"})", "invalid type: string \"s\", expected struct StoryTarget"},
      {R"({"kind":"range","slideId":"s","shapeId":"h","storyId":"t","start":0,"end":1,"text":"x"})",
       "unknown field `text`, expected one of `slideId`, `shapeId`, `storyId`, `start`, `end`"},
      {R"(["range","s","h","t",0,1])",
       R"(ok: {"kind":"range","slideId":"s","shapeId":"h","storyId":"t","start":0,"end":1})"},
      {R"(["search",["s","h","t"]])", "invalid length 1, expected struct variant TextTarget::Search with 2 elements"},
  });
}

// Offsets are unsigned 32-bit: 4294967295 reads and 4294967296 is an invalid value. An integer out
// of range is an invalid value, but 3.0 is an invalid type even though it is whole. Empty ids are
// accepted, so a caller cannot take a successful read as proof that an id is filled in.
TEST(TextRanges, OffsetsAndIds) {
  expect_value_cases<TextRange>({
      {R"({"slideId":"","shapeId":"","storyId":"","start":0,"end":4294967295})",
       R"(ok: {"slideId":"","shapeId":"","storyId":"","start":0,"end":4294967295})"},
      {R"({"slideId":"s","shapeId":"h","storyId":"t","start":-1,"end":0})", "invalid value: integer `-1`, expected u32"},
      {R"({"slideId":"s","shapeId":"h","storyId":"t","start":0,"end":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"slideId":"s","shapeId":"h","storyId":"t","start":3.0,"end":0})",
       "invalid type: floating point `3.0`, expected u32"},
      {R"({"slideId":7})", "invalid type: integer `7`, expected a string"},
      {R"({"slideId":"s","shapeId":"h","storyId":"t","start":0})", "missing field `end`"},
      {R"({"slideId":"s","slideId":"s"})", "duplicate field `slideId`"},
      {R"(["s","h","t",0])", "invalid length 4, expected struct TextRange with 5 elements"},
      {"null", "invalid type: null, expected struct TextRange"},
  });
}

// Of several absent fields the first in the record's order is reported, so "{}" names slideId.
// Array lengths have two wordings: too few elements names the struct, too many says "elements in
// sequence". When read straight from text, surplus elements give "trailing characters" instead, as
// the request tables show.
TEST(OtherTargets, RecordRules) {
  expect_value_cases<ShapeTarget>({
      {R"({"slideId":"s","shapeId":"h","x":1})", "unknown field `x`, expected `slideId` or `shapeId`"},
      {R"({"shapeId":"h"})", "missing field `slideId`"},
      {"{}", "missing field `slideId`"},
      {R"({"slideId":null,"shapeId":"h"})", "invalid type: null, expected a string"},
      {R"({"SlideId":"s"})", "unknown field `SlideId`, expected `slideId` or `shapeId`"},
      {R"({"slideId":"","shapeId":""})", R"(ok: {"slideId":"","shapeId":""})"},
      {R"(["s","h"])", R"(ok: {"slideId":"s","shapeId":"h"})"},
      {R"(["s"])", "invalid length 1, expected struct ShapeTarget with 2 elements"},
      {R"(["s","h","x"])", "invalid length 3, expected 2 elements in sequence"},
      {"\"s\"", "invalid type: string \"s\", expected struct ShapeTarget"},
  });
  // With a single field the messages change form: one name without "one of" or "or", and "1
  // element" in the singular.
  expect_value_cases<SlideTarget>({
      {R"({"slideId":"s","x":1})", "unknown field `x`, expected `slideId`"},
      {"[]", "invalid length 0, expected struct SlideTarget with 1 element"},
      {R"(["a","b"])", "invalid length 2, expected 1 element in sequence"},
  });
}

// A guard's field must be present even where null is a legal value. {"fill":null} and
// {"outline":null} read as a stated null, whereas leaving the key out is an error. Text and rect
// do not accept null at all.
TEST(Guards, OneRequiredFieldEach) {
  expect_value_cases<TextGuard>({
      {R"({"text":""})", R"(ok: {"text":""})"},
      {R"({"text":null})", "invalid type: null, expected a string"},
      {"{}", "missing field `text`"},
      {R"(["a"])", R"(ok: {"text":"a"})"},
      {"[]", "invalid length 0, expected struct TextGuard with 1 element"},
      {R"(["a","b"])", "invalid length 2, expected 1 element in sequence"},
      {"\"a\"", "invalid type: string \"a\", expected struct TextGuard"},
      {R"({"text":"a","x":1})", "unknown field `x`, expected `text`"},
  });
  // The nested failures check that the error names the innermost record that did not fit, such as
  // GradientStop for a bad entry in stops, and not the guard around it.
  expect_value_cases<FillGuard>({
      {R"({"fill":null})", R"(ok: {"fill":null})"},
      {"{}", "missing field `fill`"},
      {R"({"fill":"red"})", "invalid type: string \"red\", expected struct ShapeFill"},
      {R"({"fill":{"type":"solid","color":5}})", "invalid type: integer `5`, expected struct ColorValue"},
      {R"({"fill":{"type":"gradient","gradient":{"type":"linear","stops":[5]}}})",
       "invalid type: integer `5`, expected struct GradientStop"},
      {R"({"fill":{"type":"gradient","gradient":1}})", "invalid type: integer `1`, expected struct GradientFill"},
  });
  // The guard refuses keys it does not know, but the outline inside it has only optional members:
  // {"outline":{}} reads and is written back empty, which is distinct from a null outline.
  expect_value_cases<OutlineGuard>({
      {R"({"outline":null,"fill":null})", "unknown field `fill`, expected `outline`"},
      {R"({"outline":{"headEnd":1}})", "invalid type: integer `1`, expected struct LineEnd"},
      {R"({"outline":true})", "invalid type: boolean `true`, expected struct ShapeOutline"},
      {R"({"outline":{}})", R"(ok: {"outline":{}})"},
  });
  expect_value_cases<RectGuard>({
      {R"({"rect":null})", "invalid type: null, expected struct ShapeRect"},
      {"[]", "invalid length 0, expected struct RectGuard with 1 element"},
  });
}

TEST(StylePatches, LenientMembers) {
  // Six members are written even when unset, as null. The array form counts eight, so the
  // remaining two are left out when unset; spacingPt is one of them and shows up in the step table
  // only when it is given.
  const std::string nothing =
      R"(ok: {"bold":null,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null})";
  // Unknown keys are skipped here, so "Bold" sets nothing and raises no error, yet a known key
  // given twice is still refused even if its first value was null. In the array form the
  // six-element row reads, so the last two may be absent, while [true] stops at the second.
  // Elements are read in order, so [1,2,3,4,5,6,7,8,9] fails on the type of its first element
  // before its length is noticed. Colours are kept as given: "red" reads.
  expect_value_cases<TextStylePatch>({
      {"{}", nothing},
      {R"({"Bold":true,"caps":"small"})", nothing},
      {R"({"bold":null,"bold":true})", "duplicate field `bold`"},
      {R"({"fontSizePt":12})",
       R"(ok: {"bold":null,"italic":null,"fontSizePt":12.0,"color":null,"fontFamily":null,"underline":null})"},
      {R"({"fontSizePt":"12"})", "invalid type: string \"12\", expected f64"},
      {R"({"bold":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"color":"red"})",
       R"(ok: {"bold":null,"italic":null,"fontSizePt":null,"color":"red","fontFamily":null,"underline":null})"},
      {R"([true,null,14,"FF0000",null,null])",
       R"(ok: {"bold":true,"italic":null,"fontSizePt":14.0,"color":"FF0000","fontFamily":null,"underline":null})"},
      {"[true]", "invalid length 1, expected struct TextStylePatch with 8 elements"},
      {"[1,2,3,4,5,6,7,8,9]", "invalid type: integer `1`, expected a boolean"},
      {"[null,null,null,null,null,null,null,null,null]", "invalid length 9, expected 8 elements in sequence"},
      {"5", "invalid type: integer `5`, expected struct TextStylePatch"},
  });
}

TEST(ShapeValues, RectAndStroke) {
  const std::string unit = R"(ok: {"x":0,"y":0,"width":100,"height":100})";
  // Coordinates are signed 64-bit integers. 9223372036854775808 is one above the largest and gives
  // an invalid value, while 1.0 is refused by type although it is whole. Unknown keys are ignored
  // and dropped on writing, but the four members are required, and x is reported first when
  // several are absent.
  expect_value_cases<ShapeRect>({
      {R"({"x":0,"y":0,"width":100,"height":100,"note":"ignored"})", unit},
      {R"({"x":0,"y":0,"width":100})", "missing field `height`"},
      {R"({"width":1,"height":1})", "missing field `x`"},
      {R"({"x":1.5,"y":0,"width":1,"height":1})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"x":1.0,"y":0,"width":1,"height":1})", "invalid type: floating point `1.0`, expected i64"},
      {R"({"x":9223372036854775808,"y":0,"width":1,"height":1})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"x":null})", "invalid type: null, expected i64"},
      {R"({"x":0,"x":1,"y":0,"width":1,"height":1})", "duplicate field `x`"},
      {"[0,0,10,10]", R"(ok: {"x":0,"y":0,"width":10,"height":10})"},
      {"[0,0,10]", "invalid length 3, expected struct ShapeRect with 4 elements"},
      {"[0,0,10,10,1]", "invalid length 5, expected 4 elements in sequence"},
      {"\"r\"", "invalid type: string \"r\", expected struct ShapeRect"},
  });
  // Absent members read as null in the object form, so "{}" is accepted, but the array form needs
  // both elements: ["x"] fails with length 1. An integer width is stored as a floating-point
  // number, hence 2 is written back as 2.0.
  expect_value_cases<ShapeStroke>({
      {"{}", R"(ok: {"color":null,"widthPt":null})"},
      {R"({"widthPt":2})", R"(ok: {"color":null,"widthPt":2.0})"},
      {R"({"color":null,"color":"FF0000"})", "duplicate field `color`"},
      {R"({"color":1})", "invalid type: integer `1`, expected a string"},
      {R"({"widthPt":"2"})", "invalid type: string \"2\", expected f64"},
      {R"([null,1])", R"(ok: {"color":null,"widthPt":1.0})"},
      {R"(["x"])", "invalid length 1, expected struct ShapeStroke with 2 elements"},
      {R"([null,1,2])", "invalid length 3, expected 2 elements in sequence"},
  });
}

// ---- search and read-out --------------------------------------------------------------

class FindRequests : public ::testing::TestWithParam<Case> {};
TEST_P(FindRequests, Read) { EXPECT_EQ(read_both<FindRequest>(GetParam().input), GetParam().expected); }
// A failure inside "within" is reported where the scope stands, not at the end of the request as
// in a step. For the scope without slideId, 21 bytes come before it and it is 29 long, so the
// error is at its own brace, column 50. The array form fills absent trailing members with null, as
// in ["a",["s"],3]. A storyId without a shapeId is accepted, and so is a limit of 50000, so
// reading applies neither rule.
INSTANTIATE_TEST_SUITE_P(
    Table, FindRequests,
    ::testing::Values(
        Case{R"({"text":"a"})", R"(ok: {"text":"a","within":null,"limit":null})"},
        Case{R"({"text":"a","within":null,"limit":null})", R"(ok: {"text":"a","within":null,"limit":null})"},
        Case{R"({"text":"a","x":1})", at("unknown field `x`, expected one of `text`, `within`, `limit`", 15)},
        Case{R"({"within":null})", at("missing field `text`", 15)},
        Case{R"({"text":"a","text":"a"})", at("duplicate field `text`", 18)},
        Case{R"({"text":"a","limit":-1})", at("invalid value: integer `-1`, expected u32", 22)},
        Case{R"({"text":"a","limit":50000})", R"(ok: {"text":"a","within":null,"limit":50000})"},
        Case{R"(["a",["s"],3])",
             R"(ok: {"text":"a","within":{"slideId":"s","shapeId":null,"storyId":null},"limit":3})"},
        Case{R"({"text":"a","within":{"slideId":"s"}})",
             R"(ok: {"text":"a","within":{"slideId":"s","shapeId":null,"storyId":null},"limit":null})"},
        Case{R"({"text":"a","within":{"slideId":"s","shapeId":null,"storyId":"t"}})",
             R"(ok: {"text":"a","within":{"slideId":"s","shapeId":null,"storyId":"t"},"limit":null})"},
        Case{R"({"text":"a","within":{"shapeId":"h","storyId":"t"}})", at("missing field `slideId`", 50)},
        Case{R"({"text":"a","within":{"SlideId":"s"}})",
             at("unknown field `SlideId`, expected one of `slideId`, `shapeId`, `storyId`", 31)},
        Case{R"({"text":"a","within":{"slideId":3}})", at("invalid type: integer `3`, expected a string", 33)},
        Case{R"({"text":"a","within":{"slideId":null}})", at("invalid type: null, expected a string", 36)},
        Case{R"({"text":"a","within":[]})", at("invalid length 0, expected struct FindScope with 3 elements", 23)},
        Case{R"({"text":"a","within":["s","h","t","u"]})", at("trailing characters", 35)},
        Case{R"({"text":"a","within":["s",]})", at("trailing comma", 27)},
        Case{R"({"text":"a","within":"s"})", at("invalid type: string \"s\", expected struct FindScope", 24)},
        Case{R"({"text":"a","within":nul})", at("expected ident", 25)},
        Case{"[]", at("invalid length 0, expected struct FindRequest with 3 elements", 2)},
        Case{"5", at("invalid type: integer `5`, expected struct FindRequest", 1)}));

class ReadRequests : public ::testing::TestWithParam<Case> {};
TEST_P(ReadRequests, Read) { EXPECT_EQ(read_both<ReadRequest>(GetParam().input), GetParam().expected); }
// The only field may be absent, so "{}", an explicit null and "[]" give the same record, unlike
// the other requests, where "[]" is refused. The ids keep their order and their duplicates:
// ["b","a","b"] comes back unchanged, so a consumer that needs distinct ids must see to that
// itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRequests,
    ::testing::Values(Case{"{}", R"(ok: {"slideIds":null})"}, Case{R"({"slideIds":null})", R"(ok: {"slideIds":null})"},
                      Case{R"({"slideIds":["b","a","b"]})", R"(ok: {"slideIds":["b","a","b"]})"},
                      Case{R"({"slideIds":[1]})", at("invalid type: integer `1`, expected a string", 14)},
                      Case{R"({"slides":[]})", at("unknown field `slides`, expected `slideIds`", 9)},
                      Case{"[]", R"(ok: {"slideIds":null})"},
                      Case{"\"a\"", at("invalid type: string \"a\", expected struct ReadRequest", 3)}));

}  // namespace
}  // namespace vmq::edit

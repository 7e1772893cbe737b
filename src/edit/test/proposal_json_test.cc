// Proposal requests and edits read from JSON and written back: the exact
// messages of each fault, the array forms, and the written form of every
// variant.
#include <gtest/gtest.h>

#include <string>

#include "edit/requests/proposal_json.h"
#include "json/describe.h"

namespace vmq::edit {
namespace {

// One table row: the JSON to read and its whole outcome as a single string, either "ok: " with the
// record written back or the exact error text. Holding both outcomes in one string lets one
// EXPECT_EQ judge rows that succeed and rows that fail.
struct Case {
  std::string input;
  std::string expected;
  // GoogleTest finds this by argument-dependent lookup and prints a row as its input JSON, so a
  // failing row can be told apart without decoding a dump of the struct.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

// "ok: " and the record written back, or the error text; the buffered
// reading must give the same.
template <typename T>
std::string read_both(const std::string& text) {
  auto direct = json::from_bytes<T>(text);
  auto buffered = json::from_bytes_buffered<T>(text);
  // Writing the record back in full brings different spellings to one text: a request without a
  // note and one with a null note both end up with "note":null.
  std::string a = direct.ok() ? "ok: " + json::to_json(*direct) : direct.error().text();
  std::string b = buffered.ok() ? "ok: " + json::to_json(*buffered) : buffered.error().text();
  // This check does not end the test, so a difference between the two readings is reported with
  // its input and the caller still compares the one-pass result with the table.
  EXPECT_EQ(a, b) << "one pass and buffered differ on " << text;
  return a;
}

// One edit as the request's "edits" hold it, read from a parsed value as
// read_proposal_edit does (no position).
std::string read_edit(const std::string& text) {
  // The text becomes a json::Value first, which is why edit messages carry no line and column
  // while request messages do. The value has to keep repeated keys and the difference between 3
  // and 3.0, since the rows expect errors about both.
  auto value = json::from_bytes<json::Value>(text);
  // Broken JSON gets a prefix of its own. No row expects "syntax: ", so a typing slip in a row's
  // input cannot pass for an error of the edit reader.
  if (!value.ok()) return "syntax: " + value.error().text();
  auto edit = read_proposal_edit(*value);
  if (!edit.ok()) return edit.error().text();
  std::string out = "ok: ";
  // The writer appends to the string it is given, so the "ok: " already there stays in front.
  write_proposal_edit_json(*edit, out);
  return out;
}

// The line is fixed at 1, so inputs checked through this must not contain line breaks. The column
// is 1-based and tells how far reading had come: `{"agentId":"a1"}` lacks its edits at column 16,
// the closing brace, while a value of the wrong type is reported at the character before it, as in
// `["a1",[]]` at column 6, the comma.
std::string at(const std::string& message, size_t column) {
  return message + " at line 1 column " + std::to_string(column);
}

// The tail of the unknown-tag message, with the tags in the order the reader lists them. A new
// edit variant has to be added here in the same place, or the unknown-tag rows fail.
const std::string kVariants =
    "one of `replaceText`, `formatText`, `setParagraphAlignment`, `setShapeRect`, `setShapeFill`, "
    "`setShapeStroke`, `setShapeAdjust`, `setSlideNotes`";
// The written form puts the tag first and then the fields in a fixed order, so the row that gives
// its tag last still yields this text.
const std::string kNotes = R"(ok: {"type":"setSlideNotes","slideId":"s","text":""})";
const std::string kNoteS = R"(ok: {"type":"setSlideNotes","slideId":"s","text":"notes"})";
// Four inputs lead here: object and array form, each with the style left out and with an explicit
// null. Both ways mean no style, and the writer spells it as null.
const std::string kReplace = R"(ok: {"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x","style":null})";

// Tags match by exact case. An unknown key is an error in the edit itself ("foo") but is dropped
// inside a style ("zz"). Numbers for u32 fields must be written as integers: 4294967295 is read,
// 4294967296 is out of range, and 3.0 is refused though it is whole. Reading looks up no targets,
// so a huge end offset passes here.
class ProposalEdits : public ::testing::TestWithParam<Case> {};
// Optional fields are written as null when absent, with baselinePct as the exception: it appears
// only in the row that sets it. Adding a style field therefore changes the expected text of
// several rows, unless it too is left out when unset.
TEST_P(ProposalEdits, Read) { EXPECT_EQ(read_edit(GetParam().input), GetParam().expected); }
// Some rows pin which fault wins. The tag is judged before the other fields, so
// `{"storyId":5,"type":"x"}` complains about `x` and not about the number. With several fields
// missing, the first in field order is named: storyId, though start is absent too. In array form
// the lengths do not count the tag, so `["setSlideNotes","s"]` has length 1. The trailing style of
// replaceText may be left off there, but the color of setShapeFill may not, although the object
// form allows both.
INSTANTIATE_TEST_SUITE_P(
    Table, ProposalEdits,
    ::testing::Values(
        Case{R"({"type":"setSlideNotes","slideId":"s","text":""})", kNotes},
        Case{R"({"slideId":"s","text":"","type":"setSlideNotes"})", kNotes},
        Case{R"({"type":"SetSlideNotes","slideId":"s","text":""})", "unknown variant `SetSlideNotes`, expected " + kVariants},
        Case{R"({"storyId":5,"type":"x"})", "unknown variant `x`, expected " + kVariants},
        Case{R"({"type":true})", "invalid type: boolean `true`, expected variant identifier"},
        Case{R"({"type":"setSlideNotes","type":"setSlideNotes","slideId":"s","text":""})", "duplicate field `type`"},
        Case{R"({"slideId":"s","text":""})", "missing field `type`"},
        Case{R"({"type":"replaceText","end":1,"text":"x"})", "missing field `storyId`"},
        Case{R"({"type":"replaceText","storyId":"s","start":1,"start":2,"end":3,"text":"x"})",
             "duplicate field `start`"},
        Case{R"({"type":"replaceText","storyId":"s","start":-1,"end":3,"text":"x"})",
             "invalid value: integer `-1`, expected u32"},
        Case{R"({"type":"replaceText","storyId":"s","start":4294967296,"end":3,"text":"x"})",
             "invalid value: integer `4294967296`, expected u32"},
        Case{R"({"type":"replaceText","storyId":"s","start":3.0,"end":3,"text":"x"})",
             "invalid type: floating point `3.0`, expected u32"},
        Case{R"({"type":"replaceText","storyId":"s","start":0,"end":4294967295,"text":"x"})",
             R"(ok: {"type":"replaceText","storyId":"s","start":0,"end":4294967295,"text":"x","style":null})"},
        Case{R"({"type":"replaceText","storyId":7,"start":0,"end":5,"text":"x"})",
             "invalid type: integer `7`, expected a string"},
        Case{R"({"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x","style":null})", kReplace},
        Case{R"({"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x"})", kReplace},
        Case{R"({"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x","style":{"bold":true,"zz":1}})",
             R"(ok: {"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x","style":{"bold":true,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null}})"},
        Case{R"({"type":"setShapeFill","slideId":"a","shapeId":"b"})",
             R"(ok: {"type":"setShapeFill","slideId":"a","shapeId":"b","color":null})"},
        Case{R"({"type":"setShapeFill","slideId":"a","shapeId":"b","color":null})",
             R"(ok: {"type":"setShapeFill","slideId":"a","shapeId":"b","color":null})"},
        Case{R"({"type":"setShapeFill","slideId":"a","shapeId":"b","color":null,"color":"FF0000"})",
             "duplicate field `color`"},
        Case{R"({"type":"setShapeFill","slideId":"a","shapeId":"b","color":1})",
             "invalid type: integer `1`, expected a string"},
        Case{R"({"type":"setParagraphAlignment","storyId":"s","start":0,"end":1})",
             R"(ok: {"type":"setParagraphAlignment","storyId":"s","start":0,"end":1,"alignment":null})"},
        // The adjust map is no record: a repeated guide takes its last value.
        Case{R"({"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{"adj":50000,"adj":25000}})",
             R"(ok: {"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{"adj":25000.0}})"},
        Case{R"({"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{"adj2":1.5,"adj1":-2}})",
             R"(ok: {"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{"adj1":-2.0,"adj2":1.5}})"},
        Case{R"({"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{}})",
             R"(ok: {"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{}})"},
        Case{R"({"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":{"adj":"50000"}})",
             "invalid type: string \"50000\", expected f64"},
        Case{R"({"type":"setShapeAdjust","slideId":"a","shapeId":"b","adjustments":[1]})",
             "invalid type: sequence, expected a map"},
        Case{R"({"type":"setShapeRect","slideId":"a","shapeId":"b","rect":{"x":1,"y":-2,"width":3,"height":4}})",
             R"(ok: {"type":"setShapeRect","slideId":"a","shapeId":"b","rect":{"x":1,"y":-2,"width":3,"height":4}})"},
        Case{R"({"type":"setShapeStroke","slideId":"a","shapeId":"b","stroke":{"widthPt":2}})",
             R"(ok: {"type":"setShapeStroke","slideId":"a","shapeId":"b","stroke":{"color":null,"widthPt":2.0}})"},
        Case{R"({"type":"formatText","storyId":"s","start":0,"end":1,"patch":{"bold":true}})",
             R"(ok: {"type":"formatText","storyId":"s","start":0,"end":1,"patch":{"bold":true,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null}})"},
        Case{R"({"type":"formatText","storyId":"s","start":0,"end":1,"patch":{"baselinePct":30}})",
             R"(ok: {"type":"formatText","storyId":"s","start":0,"end":1,"patch":{"bold":null,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null,"baselinePct":30.0}})"},
        Case{R"({"type":"setSlideNotes","slideId":"s","text":"n","foo":1})",
             "unknown field `foo`, expected `slideId` or `text`"},
        Case{R"({"type":"setShapeFill","slideId":"s","shape":"h"})",
             "unknown field `shape`, expected one of `slideId`, `shapeId`, `color`"},
        // The array form.
        Case{R"(["setSlideNotes","s","notes"])", kNoteS},
        Case{R"(["setSlideNotes","s"])", "invalid length 1, expected struct variant ProposalEdit::SetSlideNotes with 2 elements"},
        Case{R"(["setSlideNotes","s","a","b"])", "invalid length 3, expected 2 elements in sequence"},
        Case{"[]", "missing field `type`"},
        Case{R"(["replaceText","s",0,5,"x"])", kReplace},
        Case{R"(["replaceText","s",0,5,"x",null])", kReplace},
        Case{R"(["replaceText","s",0,5,"x",{"italic":false}])",
             R"(ok: {"type":"replaceText","storyId":"s","start":0,"end":5,"text":"x","style":{"bold":null,"italic":false,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null}})"},
        Case{R"(["setShapeFill","a","b"])", "invalid length 2, expected struct variant ProposalEdit::SetShapeFill with 3 elements"},
        Case{R"(["setShapeFill","a","b",null])", R"(ok: {"type":"setShapeFill","slideId":"a","shapeId":"b","color":null})"},
        // Not an edit at all.
        Case{R"("setSlideNotes")", "invalid type: string \"setSlideNotes\", expected internally tagged enum ProposalEdit"},
        Case{"5", "invalid type: integer `5`, expected internally tagged enum ProposalEdit"}));

// Texts are written with the short escapes and U+0001 as \u0001; a solidus
// and non-ASCII letters stay as they are.
TEST(ProposalEdits, TextEscapes) {
  // Ordinary literals are used because a raw string would keep \xC3\xA9 as eight characters
  // instead of the two UTF-8 bytes of é. The doubled backslashes leave JSON escapes in the input,
  // so the reader must decode them and the writer must produce them again for the texts to match.
  EXPECT_EQ(read_edit("{\"type\":\"setSlideNotes\",\"slideId\":\"s\",\"text\":\"a\\nb\\tc\\u0001/\xC3\xA9\"}"),
            "ok: {\"type\":\"setSlideNotes\",\"slideId\":\"s\",\"text\":\"a\\nb\\tc\\u0001/\xC3\xA9\"}");
}

// The request: strict keys at once, positions, the array form.
const std::string kRequest =
    R"(ok: {"agentId":"a1","note":null,"edits":[{"type":"setSlideNotes","slideId":"s","text":"n"}]})";

// A suite separate from the edits, since these rows read from the text itself and so expect a
// position in each error.
class ProposalRequests : public ::testing::TestWithParam<Case> {};
TEST_P(ProposalRequests, Read) { EXPECT_EQ(read_both<ProposalRequest>(GetParam().input), GetParam().expected); }
// Unlike the edit table, each row goes through both readers, so columns must agree as well as
// wording. An unknown or repeated key is reported at the end of that key (column 25), before the
// rest is read. The array form needs all three elements, so a missing note must be given as null.
// An empty edit list reads without error: the limit on the number of edits belongs to staging, not
// to parsing.
INSTANTIATE_TEST_SUITE_P(
    Table, ProposalRequests,
    ::testing::Values(
        Case{R"({"agentId":"a1","edits":[{"type":"setSlideNotes","slideId":"s","text":"n"}]})", kRequest},
        Case{R"( {"note":null,"edits":[["setSlideNotes","s","n"]],"agentId":"a1"} )", kRequest},
        Case{R"(["a1",null,[["setSlideNotes","s","n"]]])", kRequest},
        Case{R"({"agentId":"a1","note":"why","edits":[]})", R"(ok: {"agentId":"a1","note":"why","edits":[]})"},
        Case{R"({"agentId":"a1","comment":"x","edits":[]})",
             at("unknown field `comment`, expected one of `agentId`, `note`, `edits`", 25)},
        Case{R"({"agentId":"a1","agentId":"a2","edits":[]})", at("duplicate field `agentId`", 25)},
        Case{R"({"agentId":"a1"})", at("missing field `edits`", 16)},
        Case{R"({"agentId":"a1","edits":{}})", at("invalid type: map, expected a sequence", 24)},
        Case{R"({"agentId":"a1","edits":[{"type":"setSlideNotes","slideId":"s"}]})",
             at("missing field `text`", 63)},
        Case{R"(["a1"])", at("invalid length 1, expected struct ProposalRequest with 3 elements", 6)},
        Case{R"(["a1",[]])", at("invalid type: sequence, expected a string", 6)},
        Case{"null", at("invalid type: null, expected struct ProposalRequest", 4)},
        Case{R"({"agentId":"a1","edits":[]} x)", at("trailing characters", 29)}));

}  // namespace
}  // namespace vmq::edit
